#pragma once

// The engine's web processes load the module built from this folder: every
// request a page makes there (its document, pictures, scripts, styles,
// XHR) goes through the application's host table, as the application's
// own requests do. The application gives a process the table's text
// (HostTable::spec) when it starts, and again in a user message of this
// name whenever the table changed.
namespace pf::page_hosts {

inline constexpr const char* kTableMessage = "pf-host-table";

}  // namespace pf::page_hosts
