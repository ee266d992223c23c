#include "platform/webengine/EngineWebPage.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/glib/GLibEventSource.h"
#include "platform/net/HostTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/URLComponents.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "platform/webengine/RequestingDocument.h"
#include "platform/webengine/WebEngine.h"

namespace pf {

namespace {

constexpr const char* kPageKey = "pf-engine-page";
constexpr int kViewportWidth = 320;
constexpr int kViewportHeight = 480;
constexpr int kCannotConnectToHost = -1004;
constexpr int kUnknownError = -1;

// The engine tells of a document's height from a script world of our own,
// which the page's scripts cannot see or call into.
constexpr const char* kSizeWorld = "pf-engine-page";
// kSizeScript posts to the handler by its name.
constexpr const char* kSizeHandler = "contentHeight";
constexpr const char* kSizeSignal = "script-message-received::contentHeight";
// Posts the document's height, with where its way back (the element
// "back") stands, whenever either changes after the document is parsed:
// its boxes resized, its tree or attributes changed, or something in it (a
// picture, a frame) loaded. "height" or "height x y width height", in
// document points.
//
// It also counts what the document has been through since it was parsed:
// each change that may alter what it shows or where (its tree, attributes
// or texts, a box resized, something in it loaded, a part of it scrolled)
// is one, and each element keeps the count that last changed it or what
// it holds. Each count is posted ("changed <document> <count>", the
// document a name of its own). Before the engine takes a picture,
// juyuePicture(serial, keep) keeps what stood where then, and how each
// element looked, with the states of the pictures `keep` names (those a tap
// may still be made on; the others are let go), and answers
// "<document> <count>";
// juyuePictureTaken(serial), asked for right after the picture, keeps the
// same again where the document changed meanwhile (the picture shows one
// or the other). juyueStillShows(serial, x, y) asks a person's question
// of a tap at that point (in document points) on that picture: is what I
// tapped still under my finger? What the person tapped is the control
// the picture shows there (a link, a button, a field, an element that
// takes clicks; or the innermost element there when none): it must be the
// one under the point now, looking as it did (its text). Where it moved,
// or the document changed elsewhere, the tap is still the person's; where
// another took its place, or its text changed, or the picture may show
// either of two there, it is not. juyueTextShown(serial, text) where that
// picture shows the first element whose whole text (blanks at the ends
// aside) it is and none of whose children's is, unchanged since, and where
// a tap amid it on that picture would reach it by that same question
// ("x y width height"; "later" where only a later picture would show one,
// "" where the document has none): a script sees what a tap would reach.
constexpr const char* kSizeScript = R"js((function () {
  var last = '';
  function post(text) { window.webkit.messageHandlers.contentHeight.postMessage(text); }
  function wayBack() {
    var e = document.getElementById('back');
    if (!e) return '';
    var r = e.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0 || getComputedStyle(e).visibility === 'hidden') return '';
    return ' ' + [r.left + scrollX, r.top + scrollY, r.width, r.height].join(' ');
  }
  function check() {
    var root = document.documentElement;
    if (!root) return;
    var text = root.scrollHeight + wayBack();
    if (text === last) return;
    last = text;
    post(text);
  }
  var documentName = Math.random().toString(36).slice(2), count = 0, changedAt = new WeakMap();
  function changed(records) {
    count++;
    (records || []).forEach(function (r) {
      var e = r.target.nodeType === 1 ? r.target : r.target.parentElement;
      for (; e && changedAt.get(e) !== count; e = e.parentElement) changedAt.set(e, count);
    });
    post('changed ' + documentName + ' ' + count);
    check();
  }
  // A control a person taps: what the element is inside that takes the
  // click, or the element itself.
  function isControl(e) {
    return /^(A|BUTTON|INPUT|SELECT|TEXTAREA|LABEL|SUMMARY|OPTION)$/.test(e.tagName) || typeof e.onclick === 'function' ||
        /^(button|link|tab|menuitem|checkbox|radio|switch)$/.test(e.getAttribute('role') || '');
  }
  function control(e) {
    for (var c = e; c && c !== document.body && c !== document.documentElement; c = c.parentElement) {
      if (isControl(c)) return c;
    }
    return e;
  }
  // How an element looks to a person: a control its whole text (a button
  // input its value; a field only itself, whatever typed in it), any other
  // its own text.
  function looks(e) {
    if (/^(INPUT|TEXTAREA|SELECT)$/.test(e.tagName)) return /^(button|submit|reset)$/.test(e.type) ? e.value : '';
    if (isControl(e)) return (e.textContent || '').trim();
    var own = '';
    for (var n = e.firstChild; n; n = n.nextSibling) {
      if (n.nodeType === 3) own += n.data;
    }
    return own.trim();
  }
  // The elements drawn, with their boxes in document points and how each
  // looks, in the document's order; the innermost of them at a point.
  function boxes() {
    var all = document.getElementsByTagName('*'), out = [];
    for (var i = 0; i < all.length; i++) {
      var r = all[i].getBoundingClientRect();
      if (r.width > 0 && r.height > 0) out.push([all[i], r.left + scrollX, r.top + scrollY, r.width, r.height]);
    }
    return out;
  }
  function innermost(list, x, y) {
    for (var i = list.length - 1; i >= 0; i--) {
      var b = list[i];
      if (x >= b[1] && x < b[1] + b[3] && y >= b[2] && y < b[2] + b[4]) return b[0];
    }
    return null;
  }
  function state() {
    var list = boxes(), how = new Map();
    list.forEach(function (b) { how.set(b[0], looks(b[0])); });
    return {count: count, boxes: list, looks: how};
  }
  // What a person saw at a point of a state: the control there and how it
  // looked (null where nothing is drawn).
  function seen(s, x, y) {
    var e = innermost(s.boxes, x, y);
    if (!e) return null;
    var c = control(e);
    return {control: c, looks: s.looks.has(c) ? s.looks.get(c) : looks(c)};
  }
  function sameSight(a, b) { return a === b || (!!a && !!b && a.control === b.control && a.looks === b.looks); }
  // Kept by what may still be tapped on, not by how many were taken: a
  // page that changes every frame has dozens of pictures a second, and the
  // one a finger came down on must outlast them all.
  var pictures = {};
  window.juyuePicture = function (serial, keep) {
    var next = {};
    (keep || []).forEach(function (s) { if (pictures[s]) next[s] = pictures[s]; });
    next[serial] = state();
    pictures = next;
    return documentName + ' ' + count;
  };
  window.juyuePicturesKept = function () { return Object.keys(pictures).length; };
  window.juyuePictureTaken = function (serial) {
    var then = pictures[serial];
    if (then && then.count !== count) then.after = state();
  };
  // A person's question of a tap at a point of a picture's state: is what
  // I tapped still under my finger, looking as it did?
  function stillShows(then, x, y) {
    var saw = seen(then, x, y);
    if (then.after && !sameSight(saw, seen(then.after, x, y))) return false;
    var now = innermost(boxes(), x, y);
    if (!saw || !now) return !saw && !now;
    return control(now) === saw.control && looks(saw.control) === saw.looks;
  }
  window.juyueStillShows = function (serial, x, y) {
    var then = pictures[serial];
    return !!then && stillShows(then, x, y);
  };
  window.juyueTextShown = function (serial, t) {
    var then = pictures[serial], later = false;
    if (then && !then.of) {
      then.of = new Map();
      then.boxes.forEach(function (b) { then.of.set(b[0], b); });
    }
    function same(e) { return (e.textContent || '').trim() === t; }
    var all = document.body ? document.body.getElementsByTagName('*') : [];
    for (var i = 0; i < all.length; i++) {
      var e = all[i];
      if (!same(e) || [].some.call(e.children, same)) continue;
      var r = e.getBoundingClientRect(), b = then && then.of.get(e);
      if (r.width <= 0 || r.height <= 0) continue;
      later = true;
      // The picture shows the text as it is now, and a tap amid it there
      // reaches it, as a person's would.
      if (!b || (changedAt.get(e) || 0) > then.count) continue;
      var x = b[1] + b[3] / 2, y = b[2] + b[4] / 2, at = innermost(then.boxes, x, y);
      if (!at || !e.contains(at) || !stillShows(then, x, y)) continue;
      return [b[1], b[2], b[3], b[4]].join(' ');
    }
    return later ? 'later' : '';
  };
  if (window.ResizeObserver) {
    var resized = new ResizeObserver(function () { changed(); });
    resized.observe(document.documentElement);
    if (document.body) resized.observe(document.body);
  }
  // A request of the document's to show an element (kRevealScript) goes
  // to the web view, which scrolls the document drawn whole.
  function revealed(block) {
    return function (event) {
      check();
      var r = event.target.getBoundingClientRect();
      window.webkit.messageHandlers.contentHeight.postMessage(
          'reveal ' + [r.left + scrollX, r.top + scrollY, r.width, r.height].join(' ') + ' ' + block);
    };
  }
  document.addEventListener('juyue-reveal-start', revealed('start'), true);
  document.addEventListener('juyue-reveal-nearest', revealed('nearest'), true);
  new MutationObserver(changed).observe(document, {subtree: true, childList: true, attributes: true, characterData: true});
  document.addEventListener("load", function () { changed(); }, true);
  window.addEventListener("resize", function () { changed(); });
  // The document drawn whole does not move as the view scrolls; a part of
  // it that scrolls inside it does.
  document.addEventListener("scroll", function (event) { if (event.target !== document) changed(); }, true);
  post('changed ' + documentName + ' 0');
  check();
})();)js";
// In the documents' own world: an element's scrollIntoView also tells the
// size script (in its world, which sees the same DOM events) what to show
// and how ("start" or "nearest"). And a tap on the way back (asked by the
// size script with an event, kWayBackScript): the handlers a page's
// scripts give an element are theirs, seen from their world only. Where
// the way back has one, it is clicked as a finger does, and the event
// cancelled, unless the handler failed (its page's scripts broken).
constexpr const char* kRevealScript = R"js((function () {
  var original = Element.prototype.scrollIntoView;
  Element.prototype.scrollIntoView = function (how) {
    var toTop = how === undefined || how === true ||
        (how !== null && typeof how === 'object' && (how.block === undefined || how.block === 'start'));
    this.dispatchEvent(new Event(toTop ? 'juyue-reveal-start' : 'juyue-reveal-nearest', {bubbles: true}));
    return original.apply(this, arguments);
  };
  document.addEventListener('juyue-way-back', function (event) {
    var e = event.target;
    if (typeof e.onclick !== 'function' && !e.hasAttribute('onclick') && !e.hasAttribute('href')) return;
    var r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2, failed = false;
    function seen() { failed = true; }
    window.addEventListener('error', seen, true);
    try {
      ['mousedown', 'mouseup', 'click'].forEach(function (t) {
        e.dispatchEvent(new MouseEvent(t, {bubbles: true, cancelable: true, view: window, clientX: x, clientY: y}));
      });
    } finally {
      window.removeEventListener('error', seen, true);
    }
    if (!failed) event.preventDefault();
  }, true);
})();)js";
// A picture the engine has not delivered by then is asked for again.
constexpr double kSnapshotTimeout = 5;
// A click as a finger's tap gives it, at a point of the document (in
// document points): on the element under the point, which takes the focus
// when it can. Called with the point.
constexpr const char* kClickScript =
    "(function(x,y){if(y<scrollY||y>=scrollY+innerHeight)scrollTo(0,Math.max(0,y-innerHeight/2));"
    "y-=scrollY;x-=scrollX;var e=document.elementFromPoint(x,y);if(!e)return false;"
    "if(e.focus)e.focus();"
    "['mousedown','mouseup','click'].forEach(function(t){e.dispatchEvent(new MouseEvent(t,"
    "{bubbles:true,cancelable:true,view:window,clientX:x,clientY:y}));});return true;})";

// A tap on the document's way back at a point of a picture (its serial; 0:
// the document as it is), called with the serial and the point, in the
// size script's world: "changed" where the picture no longer matches
// there, else the way back clicked (kRevealScript): "tapped", or "inert"
// where it takes no click, its handler failed or the document has none.
constexpr const char* kWayBackScript =
    "(function(s,x,y){if(s&&!juyueStillShows(s,x,y))return 'changed';"
    "var e=document.getElementById('back');"
    "return !e||e.dispatchEvent(new Event('juyue-way-back',{cancelable:true}))?'inert':'tapped';})";
// How long a script may go unanswered before the page counts as busy: its
// script does not return (a loop), and nothing more is waited for there.
constexpr double kBusySeconds = 2;

NavigationType navigationType(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return NavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationType::FormResubmitted;
    default:
      return NavigationType::Other;
  }
}

WebError webError(const GError* error, const std::string& url) {
  WebError out;
  out.failingURL = url;
  out.description = error && error->message ? error->message : "the load failed";
  out.code = kUnknownError;
  if (!error) return out;
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_CANCELLED:
        out.code = WebError::kCancelled;
        break;
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
        out.code = WebError::kFileDoesNotExist;
        break;
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        out.code = WebError::kUnsupportedURL;
        break;
      default:
        break;
    }
  } else if (error->domain == WEBKIT_POLICY_ERROR) {
    out.code = WebError::kCancelled;
  } else if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_NOT_FOUND:
        out.code = WebError::kFileDoesNotExist;
        break;
      case G_IO_ERROR_CONNECTION_REFUSED:
        out.code = kCannotConnectToHost;
        break;
      case G_IO_ERROR_HOST_NOT_FOUND:
        out.code = WebError::kCannotFindHost;
        break;
      case G_IO_ERROR_CANCELLED:
        out.code = WebError::kCancelled;
        break;
      default:
        break;
    }
  } else if (error->domain == G_RESOLVER_ERROR) {
    out.code = WebError::kCannotFindHost;
  }
  return out;
}

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return "";
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

bool isAppScheme(const std::string& url) {
  const std::string scheme = schemeOf(url);
  for (const std::string& s : URLSchemeRegistry::instance().schemes()) {
    if (s == scheme) return true;
  }
  return false;
}

// A URL as the engine writes it in the navigations it asks about.
std::string asEngineWrites(const std::string& url) {
  WebKitURIRequest* request = webkit_uri_request_new(url.c_str());
  const char* written = webkit_uri_request_get_uri(request);
  std::string out = written ? written : url;
  g_object_unref(request);
  return out;
}

// A URL without its fragment, for telling whether a held navigation is the
// one the host loads.
std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// `viewScale`: the view's pixels a point, for a surface that does not say
// its own scale. Runs off the main thread: a whole page's picture is
// megabytes, and copying it there stalled the window's repaints.
ImagePtr imageOf(cairo_surface_t* surface, int viewScale) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Drawn at the display's scale (GDK_SCALE), kept at that scale.
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  const double deviceScale = std::max(1.0, scaleX);
  const double scale = deviceScale > 1 ? deviceScale : std::max(1, viewScale);
  cairo_surface_t* plain = nullptr;
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    // The engine's surface may be of any kind: drawn into plain pixels
    // first.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_t* probe = cairo_create(surface);
    cairo_clip_extents(probe, &x1, &y1, &x2, &y2);
    cairo_destroy(probe);
    const int width = static_cast<int>(std::lround((x2 - x1) * deviceScale));
    const int height = static_cast<int>(std::lround((y2 - y1) * deviceScale));
    if (width <= 0 || height <= 0 || int64_t(width) * height > Image::kMaxPixels) return nullptr;
    plain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_set_device_scale(plain, deviceScale, deviceScale);
    cairo_t* cr = cairo_create(plain);
    cairo_set_source_surface(cr, surface, -x1, -y1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_t* pixelsOf = plain ? plain : surface;
  cairo_surface_flush(pixelsOf);
  const int width = cairo_image_surface_get_width(pixelsOf);
  const int height = cairo_image_surface_get_height(pixelsOf);
  const unsigned char* data = cairo_image_surface_get_data(pixelsOf);
  ImagePtr image;
  if (data && width > 0 && height > 0 && int64_t(width) * height <= Image::kMaxPixels) {
    // Each row copied once, into memory not cleared first.
    const int stride = cairo_image_surface_get_stride(pixelsOf);
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      pixels.insert(pixels.end(), row, row + width);
    }
    image = Image::fromPixels(width, height, std::move(pixels), static_cast<float>(scale));
  }
  if (plain) cairo_surface_destroy(plain);
  return image;
}

// Where the engine's pictures are turned into images, one at a time.
DispatchQueue& pictureQueue() {
  static const std::shared_ptr<DispatchQueue> queue = DispatchQueue::makeSerial("webengine.pictures");
  return *queue;
}

}  // namespace

struct EngineWebPage::Impl {
  // One document: what was loaded, and what it has reported so far.
  struct Document {
    uint64_t id = 0;
    WebLoad load;
    bool trusted = false;  // loaded from a file URL
    bool started = false;
    // The engine shows it: what its scripts report is its own from here
    // (before, they are the document's on its way out).
    bool committed = false;
    bool ended = false;
    bool finished = false;  // ended by loading whole, not by a failure
    bool stopped = false;   // by the host
  };

  WebEngine* engine = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;
  std::weak_ptr<WebPageHost> host;
  Document doc;
  uint64_t nextDocument = 0;
  // The engine's loads of ours it has not asked about yet, in the order
  // made: each comes back as one navigation to decide, in that order, also
  // one a later load overtook.
  struct OwnLoad {
    uint64_t document;
    std::string url;  // as the engine was given it
  };
  std::deque<OwnLoad> ownLoads;
  // The engine tells of one navigation after another (its start, commit
  // and end, failed or not), but late: a document's start or cancel may
  // come after the next load was made. Each is tied to the document whose
  // navigation the engine was let go on with last before it started, and
  // counts only for that one.
  uint64_t decidedDocument = 0;    // let go on with last
  uint64_t reportingDocument = 0;  // whose navigation the engine tells of now
  // The document the engine shows, as far as it told: the last whose
  // navigation committed (0 where it is none of ours).
  uint64_t engineDocument = 0;
  // What the document shown before the one asked for last told of itself.
  // A document that fails before the engine shows it leaves the engine
  // showing that one, live, whose picture is drawn: it is the page shown
  // again, as a person sees it.
  struct Told {
    uint64_t document = 0;
    float height = -1;
    std::optional<Rect> wayBack;
  };
  Told before;
  // A navigation of the page's own, held while the host decides.
  WebKitPolicyDecision* held = nullptr;
  std::string heldURL;
  double scriptTimeout = 10;
  // Whether a document has come in yet. Before, the view holds the
  // engine's empty one, which the first to come replaces: a script there
  // could change nothing that stays, and would only wait for the web
  // process to start.
  bool committedOnce = false;
  // The document's picture: the last one the engine delivered, drawn until
  // the next one comes; `dirty` once the document may have changed since
  // the one shown (or asked for) was taken.
  bool dirty = true;
  ImagePtr snapshot;
  // Pictures count only when taken of the document loaded last once it
  // had told its height or finished loading: before, the engine may show a
  // blank page (the new document, not laid out yet, or one that failed
  // before it showed anything of its own) or the one on its way out. The
  // last such document, and whether any was drawn at all.
  uint64_t drawnDocument = 0;
  bool drawnOnce = false;
  // Which picture a tap is made on: each one asked for has a serial, under
  // which the document kept what stood where as it was taken (kSizeScript's
  // juyuePicture). The mark of the last one delivered, and of the one drawn
  // last (what the person sees); 0 for one whose state is not known.
  uint64_t nextPicture = 0;
  uint64_t deliveredMark = 0;
  uint64_t shownMark = 0;
  // The picture a finger came down on last, and the one the last tap was
  // made on (a double tap's second is made on it too).
  uint64_t touchedMark = 0;
  uint64_t tappedMark = 0;
  // The document's last change heard of: "<document> <count>" (kSizeScript).
  std::string changeHeard;
  GCancellable* pictureAsked = nullptr;  // the request under way
  std::chrono::steady_clock::time_point pictureAskedAt;
  // What the document reported last: its height (-1 before any report)
  // and where its way back stands.
  float height = -1;
  std::optional<Rect> wayBack;
  int viewportWidth = kViewportWidth;
  // The scripts sent and not answered yet, with when each was sent (in
  // the order sent): a page whose script does not return answers none.
  uint64_t nextScript = 0;
  std::map<uint64_t, std::chrono::steady_clock::time_point> unanswered;
  std::shared_ptr<int> alive = std::make_shared<int>(0);

  // Runs `report` with the host on the main run loop, unless the page is
  // gone by then.
  void post(std::function<void(WebPageHost&)> report) {
    std::weak_ptr<int> token = alive;
    RunLoop::main().post([this, token, report = std::move(report)] {
      if (token.expired()) return;
      if (auto h = host.lock()) report(*h);
    });
  }

  void begin(const WebLoad& load) {
    interrupt();
    if (drawnOnce && drawnDocument == doc.id && height >= 0) before = {doc.id, height, wayBack};
    doc = Document{};
    doc.id = ++nextDocument;
    doc.load = load;
    doc.trusted = load.kind == WebLoad::Kind::Request && schemeOf(load.request.url) == "file";
    dirty = true;
    // The next document tells its own.
    height = -1;
    wayBack.reset();
  }

  // Whether the load is the page's own move to a fragment of the document
  // shown (a route of a one-page application): the engine stays on that
  // document and reports no load for it.
  bool isOwnFragmentMove(const WebLoad& load) const {
    if (!held || load.kind != WebLoad::Kind::Request || load.request.url.find('#') == std::string::npos) return false;
    const std::string& url = load.request.url;
    return HostTable::shared().rewrite(url) == url && withoutFragment(heldURL) == withoutFragment(url) &&
           withoutFragment(url) == withoutFragment(currentURL());
  }

  // Whether the application's load differs from the document shown, ours
  // and still shown, only by its fragment: the engine moves within that
  // document and tells of no load, so it is that document still.
  bool isFragmentMoveOfShown(const WebLoad& load) const {
    if (held || load.kind != WebLoad::Kind::Request || load.request.url.find('#') == std::string::npos) return false;
    const std::string url = HostTable::shared().rewrite(load.request.url);
    return doc.committed && !doc.stopped && engineDocument == doc.id && (!doc.ended || doc.finished) &&
           withoutFragment(url) == withoutFragment(currentURL());
  }

  // A document that started and has not ended fails as cancelled.
  void interrupt() {
    if (doc.ended) return;
    doc.ended = true;
    if (!doc.started) return;
    WebError error{"NSURLErrorDomain", WebError::kCancelled, "cancelled", currentURL()};
    post([error](WebPageHost& h) { h.pageDidFailLoad(error); });
  }

  std::string currentURL() const {
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri ? uri : "";
  }

  // Whether the engine tells of the navigation of the document asked for
  // last.
  bool reportsCurrent() const { return reportingDocument != 0 && reportingDocument == doc.id; }

  void started() {
    reportingDocument = decidedDocument;
    if (!reportsCurrent() || doc.started || doc.ended) return;
    doc.started = true;
    post([](WebPageHost& h) { h.pageDidStartLoad(); });
  }

  void committed() {
    committedOnce = true;
    engineDocument = reportingDocument;
    if (reportsCurrent() && doc.started && !doc.ended) doc.committed = true;
  }

  // The end of every navigation, also of one that failed (after it).
  void finished() {
    const bool current = reportsCurrent();
    reportingDocument = 0;
    if (!current || !doc.started || !doc.committed || doc.ended) return;
    doc.ended = true;
    doc.finished = true;
    dirty = true;
    post([](WebPageHost& h) { h.pageDidFinishLoad(); });
  }

  void failed(const WebError& error) {
    if (!reportsCurrent()) return;
    const bool showsBefore = !doc.committed && drawnOnce && before.document != 0 && before.document == drawnDocument &&
                             engineDocument == drawnDocument;
    fail(error);
    if (showsBefore) showBefore();
  }

  // The document asked for last failed before the engine showed it, which
  // still shows the one before, drawn: that one is the page again, takes
  // taps and tells of itself (under this document's name, for the host).
  void showBefore() {
    drawnDocument = engineDocument = doc.id;
    doc.committed = true;
    height = before.height;
    wayBack = before.wayBack;
    dirty = true;
    post([](WebPageHost& h) {
      h.pageContentSizeDidChange();
      h.pageNeedsDisplay();
    });
  }

  // The web process ended: nothing more comes of what it was doing, and
  // nothing it showed is shown again (its documents are gone). The
  // document asked for last fails, also one that had finished: the page
  // shows nothing until the next document.
  void processGone() {
    reportingDocument = 0;
    ownLoads.clear();
    unanswered.clear();
    engineDocument = 0;
    before = {};
    drawnDocument = 0;
    drawnOnce = false;
    snapshot.reset();
    deliveredMark = shownMark = touchedMark = tappedMark = 0;
    height = -1;
    wayBack.reset();
    const WebError error{"NSURLErrorDomain", kUnknownError, "the web process ended", currentURL()};
    if (doc.started && doc.ended && !doc.stopped && doc.finished) {
      doc.finished = false;
      post([error](WebPageHost& h) { h.pageDidFailLoad(error); });
    } else {
      // One the engine had not begun yet never will.
      if (doc.id != 0 && !doc.started && !doc.ended && !doc.stopped) {
        doc.started = true;
        post([](WebPageHost& h) { h.pageDidStartLoad(); });
      }
      fail(error);
    }
    post([](WebPageHost& h) {
      h.pageContentSizeDidChange();
      h.pageNeedsDisplay();
    });
  }

  // The document asked for last fails, whatever the engine tells of.
  void fail(const WebError& error) {
    if (!doc.started || doc.ended) return;
    doc.ended = true;
    // What the engine shows now is asked for, so that the picture is known
    // to be current again.
    dirty = true;
    post([error](WebPageHost& h) {
      h.pageDidFailLoad(error);
      h.pageNeedsDisplay();
    });
  }

  // The document asked for a part of it to be shown ("reveal x y width
  // height start|nearest").
  void revealAsked(const std::string& report) {
    float x = 0, y = 0, w = 0, h = 0;
    char block[8] = {};
    if (std::sscanf(report.c_str(), "reveal %f %f %f %f %7s", &x, &y, &w, &h, block) != 5) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
    const bool toTop = std::string(block) == "start";
    post([rect = Rect{x, y, std::max(0.0f, w), std::max(0.0f, h)}, toTop](WebPageHost& host) {
      host.pageAsksToReveal(rect, toTop);
    });
  }

  // The document changed ("changed <document> <count>"): its picture is
  // asked for again.
  void changeReported(const std::string& report) {
    changeHeard = report.substr(std::string("changed ").size());
    dirty = true;
    post([](WebPageHost& h) { h.pageNeedsDisplay(); });
  }

  // The document reported its height and way back ("height" or "height x
  // y width height"): the host measures again.
  void contentSizeChanged(const std::string& report) {
    if (report.rfind("changed ", 0) == 0) return changeReported(report);
    // The document on its way out still reports until the next one is
    // shown: a new load cuts its parse short, and the engine ends that
    // parse, running its scripts, after the new load started.
    if (!doc.committed) return;
    if (report.rfind("reveal ", 0) == 0) return revealAsked(report);
    float reported = 0, x = 0, y = 0, w = 0, h = 0;
    const int read = std::sscanf(report.c_str(), "%f %f %f %f %f", &reported, &x, &y, &w, &h);
    if (read < 1 || !std::isfinite(reported)) return;
    height = std::max(0.0f, reported);
    wayBack.reset();
    if (read == 5 && std::isfinite(x) && std::isfinite(y) && w > 0 && h > 0) wayBack = Rect{x, y, w, h};
    dirty = true;
    post([](WebPageHost& h) { h.pageContentSizeDidChange(); });
  }

  // The document keeps the state of the picture with that serial, and of
  // each a tap may still be made on.
  std::string keepPicture(uint64_t serial) const {
    std::string keep;
    for (uint64_t mark : {shownMark, deliveredMark, touchedMark, tappedMark}) {
      if (mark != 0) keep += (keep.empty() ? "" : ",") + std::to_string(mark);
    }
    return "juyuePicture(" + std::to_string(serial) + ",[" + keep + "])";
  }

  // Asks the engine for a new picture of the document unless one is on its
  // way; it arrives as an event (pictureArrived). Never waits.
  void askForPicture() {
    const auto now = std::chrono::steady_clock::now();
    if (pictureAsked) {
      // An engine that never answers (its process hung) is asked again.
      if (now - pictureAskedAt < std::chrono::duration<double>(kSnapshotTimeout)) return;
      g_cancellable_cancel(pictureAsked);
      g_object_unref(pictureAsked);
    }
    dirty = false;
    pictureAsked = g_cancellable_new();
    pictureAskedAt = now;
    // The document keeps what stands where just before the picture is
    // taken and, where it changed meanwhile, just after: the engine handles
    // the three in the order asked. A picture whose document kept nothing
    // (not parsed yet) has no mark.
    const uint64_t serial = ++nextPicture;
    auto kept = std::make_shared<bool>(false);
    if (committedOnce) {
      // Not parsed yet: no state kept.
      send(keepPicture(serial), kSizeWorld,
           [kept](std::optional<std::string> answer) { *kept = answer && !answer->empty(); });
    }
    struct Request {
      std::weak_ptr<int> alive;
      Impl* impl;
      GCancellable* cancel;
      uint64_t document;
      bool parsed;
      uint64_t serial;
      std::shared_ptr<bool> kept;
      // Only the page's latest request counts (the page may be gone).
      void arrived(ImagePtr image) {
        if (alive.expired() || impl->pictureAsked != cancel) return;
        impl->pictureArrived(std::move(image), document, parsed, *kept ? serial : 0);
      }
    };
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, WEBKIT_SNAPSHOT_OPTIONS_NONE, pictureAsked,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::shared_ptr<Request> request(static_cast<Request*>(data), [](Request* r) {
            g_object_unref(r->cancel);
            delete r;
          });
          GError* error = nullptr;
          cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (error) g_error_free(error);
          if (!surface) return request->arrived(nullptr);
          // The surface is the engine's: it is let go here, on the main
          // thread, once its pixels are copied.
          const int viewScale = gtk_widget_get_scale_factor(GTK_WIDGET(source));
          pictureQueue().async([request, surface, viewScale] {
            ImagePtr image = imageOf(surface, viewScale);
            RunLoop::main().post([request, surface, image = std::move(image)]() mutable {
              cairo_surface_destroy(surface);
              request->arrived(std::move(image));
            });
          });
        },
        new Request{alive, this, G_CANCELLABLE(g_object_ref(pictureAsked)), doc.id, height >= 0 || doc.finished, serial,
                    kept});
    if (committedOnce) keepAfterPicture(serial);
  }

  // What stands where as the picture with that serial was just taken,
  // kept where the document changed since the one before it.
  void keepAfterPicture(uint64_t serial) { send("juyuePictureTaken(" + std::to_string(serial) + ")", kSizeWorld, {}); }

  void pictureArrived(ImagePtr image, uint64_t document, bool parsed, uint64_t mark) {
    g_object_unref(pictureAsked);
    pictureAsked = nullptr;
    // A picture of no document to show: the last one stays. One asked for
    // before a change is asked for again.
    if (!image || document != doc.id || !parsed) {
      if (dirty) {
        if (auto h = host.lock()) h->pageNeedsDisplay();
      }
      return;
    }
    snapshot = std::move(image);
    deliveredMark = mark;
    drawnDocument = document;
    drawnOnce = true;
    // A picture comes in a run-loop task of its own (not an engine
    // callback): the view is told in the same turn, so that no frame
    // drawn after it shows the last one.
    if (auto h = host.lock()) h->pageNeedsDisplay();
  }

  // A picture of the document as it is, taken now and drawn at the view's
  // next display pass, waiting for the engine (scripts only: never on the
  // draw path). Only once the document was drawn: its first picture comes
  // as it comes. Whether it has a mark. Taps are made on it only once it
  // is drawn: until then the person sees the one before.
  bool pictureNow() {
    if (!committedOnce || !drawnOnce || drawnDocument != doc.id || !(height >= 0 || doc.finished)) return false;
    if (pictureAsked) {
      g_cancellable_cancel(pictureAsked);
      g_object_unref(pictureAsked);
      pictureAsked = nullptr;
    }
    const uint64_t serial = ++nextPicture;
    const std::string kept = evaluate(keepPicture(serial), scriptTimeout, kSizeWorld);
    struct Shot {
      bool done = false;
      bool abandoned = false;
      cairo_surface_t* surface = nullptr;
      std::string taken;
      std::weak_ptr<int> alive;
      Impl* impl;
    };
    auto shot = std::make_shared<Shot>();
    shot->alive = alive;
    shot->impl = this;
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Shot>> shot(static_cast<std::shared_ptr<Shot>*>(data));
          GError* error = nullptr;
          cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (error) g_error_free(error);
          if ((*shot)->abandoned || (*shot)->alive.expired()) {
            if (surface) cairo_surface_destroy(surface);
            return;
          }
          (*shot)->surface = surface;
          (*shot)->taken = (*shot)->impl->changeHeard;
          (*shot)->done = true;
        },
        new std::shared_ptr<Shot>(shot));
    keepAfterPicture(serial);
    if (!engine->waitFor([&] { return shot->done; }, scriptTimeout)) {
      shot->abandoned = true;
      return false;
    }
    ImagePtr image = imageOf(shot->surface, gtk_widget_get_scale_factor(GTK_WIDGET(view)));
    if (shot->surface) cairo_surface_destroy(shot->surface);
    if (!image) return false;
    snapshot = std::move(image);
    deliveredMark = kept.empty() ? 0 : serial;
    // A change while it was taken, or heard after it came (still in the
    // wait), asks again.
    dirty = kept != shot->taken || changeHeard != shot->taken;
    // Told at once, so that the next display pass draws it.
    if (auto h = host.lock()) h->pageNeedsDisplay();
    return deliveredMark != 0;
  }

  void releaseHeld(bool use) {
    if (!held) return;
    if (use) {
      webkit_policy_decision_use(held);
    } else {
      webkit_policy_decision_ignore(held);
    }
    g_object_unref(held);
    held = nullptr;
    heldURL.clear();
  }

  bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return false;  // responses: the engine's own choice
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string url = webkit_uri_request_get_uri(request);
    const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (!newWindow && mayUseAppSchemes() && requesting_document::startedByForeignFrame(action)) {
      // A frame's own navigation, not the page's: its document stays, and
      // the host is not asked.
      if (isAppScheme(url)) {
        log("webengine: refused " + schemeOf(url) + " navigation of a frame in " + currentURL());
        webkit_policy_decision_ignore(decision);
      } else {
        webkit_policy_decision_use(decision);
      }
      return true;
    }
    if (!newWindow) {
      if (std::optional<uint64_t> own = ownLoadOf(url, action)) {
        // A load of this page's own: the engine goes on with the one asked
        // for last; one a later load replaced would only be cancelled.
        if (*own != doc.id || doc.stopped) {
          webkit_policy_decision_ignore(decision);
        } else {
          decidedDocument = *own;
          webkit_policy_decision_use(decision);
        }
        return true;
      }
    }
    if (isAppScheme(url) && !mayUseAppSchemes()) {
      log("webengine: refused " + schemeOf(url) + " navigation from " + currentURL());
      webkit_policy_decision_ignore(decision);
      return true;
    }
    const bool loading = doc.started && !doc.ended;
    const bool byScript = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER &&
                          !webkit_navigation_action_is_user_gesture(action);
    if (!newWindow && (webkit_navigation_action_is_redirect(action) || (loading && byScript))) {
      webkit_policy_decision_use(decision);
      return true;
    }
    HttpRequest asked = HttpRequest::get(url);
    if (const char* method = webkit_uri_request_get_http_method(request); method && std::string(method) == "POST")
      asked.method = HttpMethod::Post;
    const NavigationType navigation = navigationType(webkit_navigation_action_get_navigation_type(action));
    // A new window is not opened: its document, if the host wants it, loads
    // here instead.
    g_object_ref(decision);
    std::weak_ptr<int> token = alive;
    RunLoop::main().post([this, token, decision, newWindow, asked, navigation] {
      if (token.expired()) {
        webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
        return;
      }
      releaseHeld(false);
      if (newWindow) {
        webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
      } else {
        held = decision;
        heldURL = asked.url;
      }
      if (auto h = host.lock()) h->pageNavigate(asked, navigation);
      releaseHeld(false);  // not loaded by the host: dropped
    });
    return true;
  }

  // Which load of ours, if any, a navigation the engine asks about is: the
  // next one of its URL; where none has it (the engine wrote it otherwise),
  // the next one, if the navigation comes as ours do (no link, form or
  // person's gesture). Its document, and the loads before it are done with.
  std::optional<uint64_t> ownLoadOf(const std::string& url, WebKitNavigationAction* action) {
    if (ownLoads.empty()) return std::nullopt;
    auto own = std::find_if(ownLoads.begin(), ownLoads.end(), [&](const OwnLoad& o) { return o.url == url; });
    if (own == ownLoads.end()) {
      if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER ||
          webkit_navigation_action_is_user_gesture(action))
        return std::nullopt;
      own = ownLoads.begin();
    }
    const uint64_t document = own->document;
    ownLoads.erase(ownLoads.begin(), own + 1);
    return document;
  }

  // A text or data loaded at `base` (the engine's about:blank without one)
  // is a load of ours.
  void expectOwnLoadAt(const std::string& base) {
    ownLoads.push_back({doc.id, base.empty() ? "about:blank" : asEngineWrites(base)});
  }

  void startEngineLoad(const WebLoad& load) {
    switch (load.kind) {
      case WebLoad::Kind::Request: {
        const std::string url = HostTable::shared().rewrite(load.request.url);
        if (held && url == load.request.url && withoutFragment(heldURL) == withoutFragment(url)) {
          // The page's own navigation, which the host let through.
          decidedDocument = doc.id;
          releaseHeld(true);
          return;
        }
        releaseHeld(false);
        ownLoads.push_back({doc.id, asEngineWrites(url)});
        webkit_web_view_load_uri(view, url.c_str());
        return;
      }
      case WebLoad::Kind::HTML: {
        releaseHeld(false);
        // The base goes through the host table here, as a request's URL
        // does: the web process must not send the text's own load elsewhere.
        const std::string base = HostTable::shared().rewrite(load.baseURL);
        expectOwnLoadAt(base);
        webkit_web_view_load_html(view, load.content.c_str(), base.empty() ? nullptr : base.c_str());
        return;
      }
      case WebLoad::Kind::Data: {
        releaseHeld(false);
        GBytes* bytes = g_bytes_new(load.content.data(), load.content.size());
        const std::string base = HostTable::shared().rewrite(!load.baseURL.empty() ? load.baseURL : load.request.url);
        expectOwnLoadAt(base);
        webkit_web_view_load_bytes(view, bytes, load.mimeType.empty() ? nullptr : load.mimeType.c_str(),
                                   load.textEncodingName.empty() ? nullptr : load.textEncodingName.c_str(),
                                   base.empty() ? nullptr : base.c_str());
        g_bytes_unref(bytes);
        return;
      }
    }
  }

  bool mayUseAppSchemes() const { return doc.trusted && view && schemeOf(currentURL()) == "file"; }

  // The document may have changed by a person's input: its picture is
  // asked for again.
  void changedByInput() {
    dirty = true;
    post([](WebPageHost& h) { h.pageNeedsDisplay(); });
  }

  // Whether a script sent has gone unanswered for kBusySeconds: the page's
  // own script does not return, and nothing is waited for there.
  bool busy() const {
    return !unanswered.empty() &&
           std::chrono::steady_clock::now() - unanswered.begin()->second > std::chrono::duration<double>(kBusySeconds);
  }

  // Sends a script, in the documents' own world or in `world`, without
  // waiting: `answered` gets its result as JavaScript's String() gives it
  // ("" for undefined or null), or none for a thrown error or no answer,
  // as the engine tells it (on the main thread, amid its events; not once
  // the page is gone). Nothing is sent before a first document came in.
  // A person's input, which may change the document, asks for its picture
  // again once taken (`input`).
  void send(const std::string& script, const char* world, std::function<void(std::optional<std::string>)> answered,
            bool input = false) {
    if (!committedOnce) {
      if (answered) answered(std::nullopt);
      return;
    }
    struct Sent {
      std::weak_ptr<int> alive;
      Impl* impl;
      uint64_t id;
      std::function<void(std::optional<std::string>)> answered;
      bool input;
    };
    const uint64_t id = ++nextScript;
    unanswered.emplace(id, std::chrono::steady_clock::now());
    webkit_web_view_evaluate_javascript(
        view, script.data(), static_cast<gssize>(script.size()), world, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Sent> sent(static_cast<Sent*>(data));
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          std::optional<std::string> answer;
          if (value) {
            answer.emplace();
            if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
              char* text = jsc_value_to_string(value);
              if (text) *answer = text;
              g_free(text);
            }
            g_object_unref(value);
          }
          if (error) g_error_free(error);
          if (sent->alive.expired()) return;
          sent->impl->unanswered.erase(sent->id);
          if (sent->input) sent->impl->changedByInput();
          if (sent->answered) sent->answered(std::move(answer));
        },
        new Sent{alive, this, id, std::move(answered), input});
  }

  // In the documents' own world, or in `world`, waiting for the answer
  // within `timeout` ("" for none); at once "" where the page is busy.
  std::string evaluate(const std::string& script, double timeout, const char* world = nullptr) {
    if (!committedOnce) return "";
    if (busy()) {
      log("webengine: the page's script has not answered for " + std::to_string(kBusySeconds) +
          " s: a script not waited for");
      return "";
    }
    struct Pending {
      bool done = false;
      std::string result;
    };
    auto pending = std::make_shared<Pending>();
    send(script, world, [pending](std::optional<std::string> answer) {
      pending->done = true;
      pending->result = answer.value_or("");
    });
    if (!engine->waitFor([&] { return pending->done; }, timeout)) {
      // Its answer, when it comes, tells that the page answers again.
      log(GLibNestedWait::cutShort() ? std::string("webengine: a script's answer given up: the application ends")
                                     : "webengine: script gave no answer within " + std::to_string(timeout) + " s");
    }
    dirty = true;
    return pending->done ? pending->result : "";
  }

  // A person's way back, not taken by the page within `patience`: the
  // page's web process is ended, so that the tap, held behind its script,
  // never comes after the person left.
  void tapWayBack(Point p, uint64_t mark, double patience, std::function<void(WebPage::WayBack)> answer) {
    struct Asked {
      bool answered = false;
      std::function<void(WebPage::WayBack)> answer;
      void tell(WebPage::WayBack how) {
        if (answered) return;
        answered = true;
        // In a task of its own: the answer may lead elsewhere, which no
        // engine event should do amid the engine's own.
        RunLoop::main().post([answer = answer, how] { answer(how); });
      }
    };
    auto asked = std::make_shared<Asked>();
    asked->answer = std::move(answer);
    const std::string script = format("%s(%llu,%g,%g)", kWayBackScript, static_cast<unsigned long long>(mark),
                                      static_cast<double>(p.x), static_cast<double>(p.y));
    send(
        script, kSizeWorld,
        [asked](std::optional<std::string> a) {
          asked->tell(a == "tapped"    ? WebPage::WayBack::Taken
                      : a == "changed" ? WebPage::WayBack::Refused
                                       : WebPage::WayBack::Inert);
        },
        true);
    if (asked->answered) return;
    struct Patience {
      std::weak_ptr<int> alive;
      Impl* impl;
      std::shared_ptr<Asked> asked;
    };
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(std::lround(std::max(0.0, patience) * 1000)),
        [](gpointer data) -> gboolean {
          auto* waited = static_cast<Patience*>(data);
          if (waited->asked->answered || waited->alive.expired()) return G_SOURCE_REMOVE;
          waited->asked->tell(WebPage::WayBack::Busy);
          log("webengine: the page's script did not take its way back in time: its web process is ended");
          webkit_web_view_terminate_web_process(waited->impl->view);
          return G_SOURCE_REMOVE;
        },
        new Patience{alive, this, asked}, [](gpointer data) { delete static_cast<Patience*>(data); });
  }
};

namespace {

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  return static_cast<EngineWebPage::Impl*>(data)->decide(decision, type);
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* impl = static_cast<EngineWebPage::Impl*>(data);
  if (event == WEBKIT_LOAD_STARTED) impl->started();
  if (event == WEBKIT_LOAD_COMMITTED) impl->committed();
  if (event == WEBKIT_LOAD_FINISHED) impl->finished();
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  static_cast<EngineWebPage::Impl*>(data)->failed(webError(error, uri ? uri : ""));
  return TRUE;  // no error page of the engine's own
}

void onProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* impl = static_cast<EngineWebPage::Impl*>(data);
  log("webengine: the web process of " + impl->currentURL() + " ended");
  impl->processGone();
}

gboolean onDraw(GtkWidget*, cairo_t*, gpointer) { return TRUE; }

void onContentHeight(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = value ? jsc_value_to_string(value) : nullptr;
  static_cast<EngineWebPage::Impl*>(data)->contentSizeChanged(text ? text : "");
  g_free(text);
}

}  // namespace

std::shared_ptr<EngineWebPage> EngineWebPage::create(std::string* why) {
  WebEngine* engine = WebEngine::shared(why);
  if (!engine) return nullptr;
  engine->registerSchemes();
  std::shared_ptr<EngineWebPage> page(new EngineWebPage());
  page->impl_->engine = engine;
  Impl& impl = *page->impl_;
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  // Bundle pages reach their neighbour files and, as on the phone, may
  // request what they like; documents from the network keep the usual rules.
  // No document, whatever its frame, reads a file outside the bundle: the
  // web processes refuse those requests (page_files::mayLoad). Where they
  // cannot, file documents get no reach beyond their own file.
  const gboolean fileReach = engine->guardsPageFiles() ? TRUE : FALSE;
  webkit_settings_set_allow_file_access_from_file_urls(settings, fileReach);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, fileReach);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_default_charset(settings, "utf-8");
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, std::getenv("JUYUE_WEB_CONSOLE") != nullptr);
  impl.content = webkit_user_content_manager_new();
  g_signal_connect(impl.content, kSizeSignal, G_CALLBACK(onContentHeight), &impl);
  webkit_user_content_manager_register_script_message_handler_in_world(impl.content, kSizeHandler, kSizeWorld);
  WebKitUserScript* size =
      webkit_user_script_new_for_world(kSizeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, kSizeWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(impl.content, size);
  webkit_user_script_unref(size);
  WebKitUserScript* reveal = webkit_user_script_new(kRevealScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(impl.content, reveal);
  webkit_user_script_unref(reveal);
  impl.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine->context(), "settings", settings,
                                           "user-content-manager", impl.content, nullptr));
  g_object_unref(settings);
  g_object_ref_sink(impl.view);
  g_object_set_data(G_OBJECT(impl.view), kPageKey, page.get());
  g_signal_connect(impl.view, "decide-policy", G_CALLBACK(onDecidePolicy), &impl);
  g_signal_connect(impl.view, "load-changed", G_CALLBACK(onLoadChanged), &impl);
  g_signal_connect(impl.view, "load-failed", G_CALLBACK(onLoadFailed), &impl);
  g_signal_connect(impl.view, "web-process-terminated", G_CALLBACK(onProcessGone), &impl);
  // The pictures are the web process's own: the offscreen window never
  // paints the view, which would copy every change the engine draws into
  // it on the main thread.
  g_signal_connect(impl.view, "draw", G_CALLBACK(onDraw), nullptr);
  impl.window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(impl.window), kViewportWidth, kViewportHeight);
  gtk_container_add(GTK_CONTAINER(impl.window), GTK_WIDGET(impl.view));
  gtk_widget_show_all(impl.window);
  return page;
}

EngineWebPage* EngineWebPage::forView(WebKitWebView* view) {
  return view ? static_cast<EngineWebPage*>(g_object_get_data(G_OBJECT(view), kPageKey)) : nullptr;
}

EngineWebPage::EngineWebPage() : impl_(std::make_unique<Impl>()) {}

EngineWebPage::~EngineWebPage() {
  Impl& impl = *impl_;
  impl.alive.reset();
  impl.releaseHeld(false);
  if (impl.pictureAsked) {
    g_cancellable_cancel(impl.pictureAsked);
    g_object_unref(impl.pictureAsked);
  }
  if (impl.view) {
    g_signal_handlers_disconnect_by_data(impl.view, &impl);
    g_object_set_data(G_OBJECT(impl.view), kPageKey, nullptr);
    webkit_web_view_stop_loading(impl.view);
  }
  if (impl.content) g_signal_handlers_disconnect_by_data(impl.content, &impl);
  if (impl.window) gtk_widget_destroy(impl.window);
  if (impl.view) g_object_unref(impl.view);
  if (impl.content) g_object_unref(impl.content);
}

void EngineWebPage::attach(std::weak_ptr<WebPageHost> host) { impl_->host = std::move(host); }

void EngineWebPage::load(const WebLoad& load) {
  // Once the application ends (terminated, or a close cut the waits for
  // the engine short), a load would only start a web process after the end.
  if (Application::shared().isTerminated() || GLibNestedWait::cutShort()) return;
  impl_->engine->registerSchemes();  // handlers registered since the last load
  impl_->engine->shareHostTable();   // and the host table as it is now
  if (impl_->isOwnFragmentMove(load)) {
    // The same document: what it told of its height and way back holds,
    // and its picture is asked for again.
    impl_->releaseHeld(true);
    impl_->dirty = true;
    impl_->post([](WebPageHost& h) { h.pageContentSizeDidChange(); });
    return;
  }
  if (impl_->isFragmentMoveOfShown(load)) {
    // Its route changes; what it told of its height and way back holds
    // until it tells again.
    const std::string url = HostTable::shared().rewrite(load.request.url);
    impl_->doc.load = load;
    impl_->ownLoads.push_back({impl_->doc.id, asEngineWrites(url)});
    webkit_web_view_load_uri(impl_->view, url.c_str());
    impl_->dirty = true;
    impl_->post([](WebPageHost& h) { h.pageContentSizeDidChange(); });
    return;
  }
  impl_->begin(load);
  impl_->startEngineLoad(load);
}

void EngineWebPage::stopLoading() {
  impl_->releaseHeld(false);
  webkit_web_view_stop_loading(impl_->view);
  impl_->interrupt();
  // Its navigation, where the engine asks about it still, does not go on.
  impl_->doc.stopped = true;
}

std::string EngineWebPage::evaluateScript(const std::string& script) {
  return impl_->evaluate(script, impl_->scriptTimeout);
}

void EngineWebPage::setScriptTimeout(double seconds) { impl_->scriptTimeout = std::max(0.0, seconds); }
double EngineWebPage::scriptTimeout() const { return impl_->scriptTimeout; }

std::string EngineWebPage::documentURL() const { return impl_->currentURL(); }

bool EngineWebPage::mayUseAppSchemes() const { return impl_->mayUseAppSchemes(); }

ImagePtr EngineWebPage::snapshot() const { return impl_->snapshot; }

int EngineWebPage::picturesKept() {
  return std::atoi(impl_->evaluate("juyuePicturesKept()", impl_->scriptTimeout, kSizeWorld).c_str());
}

bool EngineWebPage::pictureIsCurrent() const {
  return impl_->nextDocument == 0 || (!impl_->dirty && !impl_->pictureAsked);
}

void EngineWebPage::render(GraphicsContext& ctx, const Rect& bounds) {
  if (impl_->nextDocument == 0) return;  // nothing loaded yet
  if (impl_->dirty) impl_->askForPicture();
  if (!impl_->snapshot) return;
  ctx.drawImage(impl_->snapshot, Point{bounds.x(), bounds.y()});
  impl_->shownMark = impl_->deliveredMark;
}

uint64_t EngineWebPage::pictureMark() const { return impl_->shownMark; }

uint64_t EngineWebPage::touchPicture() { return impl_->touchedMark = impl_->shownMark; }

bool EngineWebPage::hasDrawn() const { return impl_->drawnOnce; }

bool EngineWebPage::drawsCurrentDocument() const {
  return impl_->nextDocument == 0 || impl_->drawnDocument == impl_->doc.id;
}

bool EngineWebPage::isLoading() const { return impl_->doc.id != 0 && !impl_->doc.ended; }

float EngineWebPage::contentHeight(float width) {
  const int w = static_cast<int>(std::lround(width));
  if (w > 0 && w != impl_->viewportWidth) {
    impl_->viewportWidth = w;
    gtk_window_resize(GTK_WINDOW(impl_->window), w, kViewportHeight);
    impl_->dirty = true;
  }
  if (impl_->nextDocument == 0) return 0;
  // As the document reported it; before its first report, as its last
  // picture shows it.
  if (impl_->height >= 0) return impl_->height;
  return impl_->snapshot ? impl_->snapshot->size().height : 0;
}

std::optional<Rect> EngineWebPage::wayBackRect() { return impl_->wayBack; }

// A person's input is sent to the page and never waited for: a page whose
// script does not return (or takes its time) keeps the window live. The
// page takes each in order, as it comes.
bool EngineWebPage::tap(Point p) {
  impl_->send(kClickScript + format("(%g,%g)", static_cast<double>(p.x), static_cast<double>(p.y)), nullptr, {}, true);
  return true;  // what has the focus then takes the typing
}

std::optional<bool> EngineWebPage::tapPicture(Point p, uint64_t mark) {
  if (mark == 0) return std::nullopt;  // a picture whose state is not known
  impl_->tappedMark = mark;
  // Looked at and clicked in one script: the document cannot change
  // between the two.
  const std::string script =
      format(
          "(function(s,x,y,click){if(!juyueStillShows(s,x,y))return 'changed';"
          "click(x,y);return 'tapped';})(%llu,%g,%g,",
          static_cast<unsigned long long>(mark), static_cast<double>(p.x), static_cast<double>(p.y)) +
      kClickScript + ")";
  impl_->send(
      script, kSizeWorld,
      [](std::optional<std::string> answer) {
        if (answer != "tapped") log("webengine: a tap on a picture the page no longer matches reached nothing");
      },
      true);
  return true;
}

void EngineWebPage::tapWayBack(Point p, uint64_t mark, double patience, std::function<void(WayBack)> answer) {
  impl_->tapWayBack(p, mark, patience, std::move(answer));
}

void EngineWebPage::typeText(const std::string& text) {
  const std::string script =
      "(function(t){var e=document.activeElement;if(!e)return false;"
      "if(document.execCommand('insertText',false,t))return true;"
      "if('value' in e){e.value+=t;e.dispatchEvent(new Event('input',{bubbles:true}));return true;}"
      "return false;})(" +
      nlohmann::json(text).dump() + ")";
  impl_->send(script, nullptr, {}, true);
}

namespace {

// "x y width height" of a script's answer.
std::optional<Rect> rectOfAnswer(const std::string& answer) {
  float x = 0, y = 0, w = 0, h = 0;
  if (answer.empty() || std::sscanf(answer.c_str(), "%f %f %f %f", &x, &y, &w, &h) != 4) return std::nullopt;
  return Rect{x, y, w, h};
}

}  // namespace

std::optional<Rect> EngineWebPage::rectOfElement(const std::string& id) {
  if (impl_->nextDocument == 0) return std::nullopt;
  // Drawn: a box of its own and not hidden.
  const std::string script =
      "(function(id){var e=document.getElementById(id);if(!e)return '';var r=e.getBoundingClientRect();"
      "if(r.width<=0||r.height<=0||getComputedStyle(e).visibility==='hidden')return '';"
      "return [r.left+scrollX,r.top+scrollY,r.width,r.height].join(' ');})(" +
      nlohmann::json(id).dump() + ")";
  return rectOfAnswer(impl_->evaluate(script, impl_->scriptTimeout));
}

std::optional<Rect> EngineWebPage::rectOfText(const std::string& text) {
  if (impl_->nextDocument == 0) return std::nullopt;
  // As the picture the view draws shows it: the one drawn last, or one
  // delivered since, which the next display pass draws.
  const auto look = [&] {
    return impl_->evaluate(format("juyueTextShown(%llu,", static_cast<unsigned long long>(impl_->deliveredMark)) +
                               nlohmann::json(text).dump() + ")",
                           impl_->scriptTimeout, kSizeWorld);
  };
  std::string answer = look();
  // A script looks at the page as drawn; where only the picture on its way
  // would show the text, it takes that picture now rather than act on the
  // one going (a person would wait for it).
  if (answer == "later" && impl_->pictureNow()) answer = look();
  return rectOfAnswer(answer);
}

}  // namespace pf
