#pragma once

// The engine's web processes load the module built from this folder: every
// request a page makes there (its document, pictures, scripts, styles,
// XHR) goes through the application's host table, as the application's
// own requests do, and a request for a file outside the bundle is refused
// (page_files::mayLoad). The application gives a process the table's text
// (HostTable::spec) and the bundle's folder when it starts, as a pair of
// texts, and again in a user message of this name (the table) or of
// page_files::kBundleMessage (the folder) whenever one changed.
namespace pf::page_hosts {

inline constexpr const char* kTableMessage = "pf-host-table";

}  // namespace pf::page_hosts
