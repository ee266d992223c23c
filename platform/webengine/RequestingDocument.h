#pragma once

#include <optional>
#include <string>

typedef struct _WebKitNavigationAction WebKitNavigationAction;

// Which document of a page asked for a load, as the request shows it.
//
// The engine tells the application only the page (its top document), not
// the frame a request or a navigation came from; the request's own headers
// tell the rest. The engine lets documents of other origins than file: (a
// frame from the network, a data: or sandboxed frame of no origin) reach
// the application's schemes only by requests that carry their Origin, and
// names a document from the network in the Referer of what it starts
// unless that document asks it not to. A file document (a bundle page, its
// own srcdoc and blank frames, its workers) sends no Referer and, on a
// POST, the Origin "file://".
namespace pf::requesting_document {

// Whether a Referer names a document of no file: origin: one from the
// network, or a blank or blob document made by one.
bool isForeign(const std::string& referer);

// The document to judge an application-scheme request by: the frame that
// sent it where the headers name one of another origin (its Referer when
// it gave one, else its Origin, "null" for a frame of no origin), else the
// page's top document.
std::string asking(const std::optional<std::string>& origin, const std::optional<std::string>& referer,
                   const std::string& topDocumentURL);

// Whether a navigation was started, with no gesture of a person's, by a
// document that names itself foreign in the Referer. In a page whose top
// document is a file (a bundle page, whose own documents name none), that
// is a frame from elsewhere moving itself or a frame of its own: without a
// gesture the engine lets such a frame move nothing else, never the top
// document.
bool startedByForeignFrame(WebKitNavigationAction* action);

}  // namespace pf::requesting_document
