#pragma once

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace pf::engine_schemes {

// Serves a load of an application URL scheme that the engine asks for:
// through the URLSchemeRegistry on its URL-loading thread, finished on the
// main thread. Refused unless the requesting view shows a bundle page.
void serve(WebKitURISchemeRequest* request, void* unused);

}  // namespace pf::engine_schemes
