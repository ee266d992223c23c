#pragma once

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace pf::engine_schemes {

// Serves a load of an application URL scheme that the engine asks for:
// through the URLSchemeRegistry on its URL-loading thread, finished on the
// main thread. Refused unless the requesting view shows a bundle page;
// the handler is told which document asked (requestingDocumentURL): the
// frame that sent the request where it is one of another origin
// (requesting_document::asking), else the page's top document.
void serve(WebKitURISchemeRequest* request, void* unused);

}  // namespace pf::engine_schemes
