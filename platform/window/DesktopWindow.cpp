#include "platform/window/DesktopWindow.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/glib/GLibEventSource.h"
#include "platform/glib/GtkStart.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/window/CloseWatch.h"
// Last: Xlib's macros (None, Status) would clash with the platform's names.
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace pf {

namespace {

// At most this often a frame is drawn (60 a second).
constexpr double kFrameSeconds = 1.0 / 60;

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// GTK started (once, shared with the browser engine), or why not. The
// pages of a browser engine started later are drawn at the screen's scale.
bool openGtk(std::string& why) {
  switch (startGtk(Screen::scale())) {
    case GtkStart::Started:
      why.clear();
      return true;
    case GtkStart::NotMainThread:
      why = "the window opens on the main thread only";
      return false;
    case GtkStart::NoDisplay:
      why = "no display to show the window on (DISPLAY is unset)";
      return false;
    case GtkStart::CannotOpenDisplay:
      why = "cannot open the display " + displayName();
      return false;
  }
  return false;
}

// Set once a close is taken, by whichever thread saw it.
std::atomic<bool> anyCloseTaken{false};

// The display's connection broken (the X server gone, or the connection
// cut while the application ends): Xlib cannot go on with it. GDK's own
// handler ends the process with status 1 and no word of why; this one says
// why, and a window the person closed ends as a close does, with status 0.
int displayLost(Display* display) {
  const int error = errno;
  const bool closed = anyCloseTaken;
  log(format("window: the connection to the display %s broke (%s)%s", display ? DisplayString(display) : "",
             std::strerror(error),
             closed ? ": the window was closed, the application ends with it" : ": the application cannot go on"));
  _exit(closed ? 0 : 1);
}

}  // namespace

// The frames as the window's background (X11, 24-bit true colour): the X
// server paints a window's background itself, at once, in the moment it
// maps the window and wherever another window uncovers it, before any
// client draws. With the frame shown as the background, the window never
// shows black while its first frame's paint is on its way (a 2.4 MB upload,
// longer on a busy machine), nor an older frame where it is uncovered.
class FrameBackground {
 public:
  // Null where the window's display cannot take the frames so.
  static std::unique_ptr<FrameBackground> make(GtkWidget* window, int width, int height) {
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return nullptr;
    Display* display = GDK_WINDOW_XDISPLAY(gdk);
    const ::Window xid = GDK_WINDOW_XID(gdk);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xid, &attributes)) return nullptr;
    // The frame's rows are 32-bit xRGB words (opaque where drawn).
    const Visual* visual = attributes.visual;
    if (attributes.depth < 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
        visual->blue_mask != 0xff) {
      return nullptr;
    }
    return std::unique_ptr<FrameBackground>(new FrameBackground(display, xid, attributes, width, height));
  }
  ~FrameBackground() {
    XFreeGC(display_, gc_);
    XFreePixmap(display_, pixmap_);  // the window keeps it while it needs it
  }
  FrameBackground(const FrameBackground&) = delete;
  FrameBackground& operator=(const FrameBackground&) = delete;

  // Makes the frame the window's background; false for a frame of another
  // size than the window's (a tile of it would show).
  bool set(const Image& frame) {
    if (frame.pixelWidth() != width_ || frame.pixelHeight() != height_) return false;
    XImage* image = XCreateImage(display_, visual_, depth_, ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(frame.pixels().data())),
                                 static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, width_ * 4);
    if (!image) return false;
    XPutImage(display_, pixmap_, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    image->data = nullptr;  // the frame's pixels stay the frame's
    XDestroyImage(image);
    // Set again each time: a server may have taken a copy of the last one.
    XSetWindowBackgroundPixmap(display_, xid_, pixmap_);
    return true;
  }
  // Paints the background over the whole window now.
  void paint() { XClearWindow(display_, xid_); }

 private:
  FrameBackground(Display* display, ::Window xid, const XWindowAttributes& attributes, int width, int height)
      : display_(display),
        xid_(xid),
        visual_(attributes.visual),
        depth_(static_cast<unsigned>(attributes.depth)),
        width_(width),
        height_(height) {
    pixmap_ = XCreatePixmap(display_, xid_, static_cast<unsigned>(width_), static_cast<unsigned>(height_), depth_);
    gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
  }
  Display* display_;
  ::Window xid_;
  Visual* visual_;
  unsigned depth_;
  int width_, height_;
  Pixmap pixmap_ = 0;
  GC gc_ = nullptr;
};

// The GTK signal handlers, with the window as their data.
struct DesktopWindow::Signals {
  static gboolean draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    static_cast<DesktopWindow*>(data)->paint(cr, gtk_widget_get_scale_factor(widget));
    return TRUE;
  }

  static gboolean buttonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    // A double click also sends a press of its own type: the finger went
    // down once already.
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
    self->mouseDown_ = true;
    const Point p = self->toPoints(event->x, event->y);
    self->deliver([self, p] { self->input_.buttonDown(p); });
    return TRUE;
  }

  static gboolean buttonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    if (event->button != 1 || !self->mouseDown_) return FALSE;
    self->mouseDown_ = false;
    const Point p = self->toPoints(event->x, event->y);
    self->deliver([self, p] { self->input_.buttonUp(p); });
    return TRUE;
  }

  static gboolean motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    if (!self->mouseDown_) return FALSE;
    const Point p = self->toPoints(event->x, event->y);
    self->deliver([self, p] { self->input_.pointerMoved(p); });
    return TRUE;
  }

  static gboolean grabBroken(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    if (self->mouseDown_) {
      self->mouseDown_ = false;
      self->deliver([self] { self->input_.cancelButton(); });
    }
    return FALSE;
  }

  static gboolean scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    // Notches to the right and towards the person.
    double right = 0, down = 0;
    switch (event->direction) {
      case GDK_SCROLL_UP:
        down = -1;
        break;
      case GDK_SCROLL_DOWN:
        down = 1;
        break;
      case GDK_SCROLL_LEFT:
        right = -1;
        break;
      case GDK_SCROLL_RIGHT:
        right = 1;
        break;
      case GDK_SCROLL_SMOOTH:
        right = event->delta_x;
        down = event->delta_y;
        break;
      default:
        return FALSE;
    }
    const Point p = self->toPoints(event->x, event->y);
    if (event->state & GDK_CONTROL_MASK) {
      self->deliver([self, p, down] { self->input_.zoomWheel(p, -down); });  // away from the person zooms in
    } else {
      self->deliver([self, p, right, down] { self->input_.scrollWheel(p, right, down); });
    }
    return TRUE;
  }

  // Touchpad pinches come as their own event type.
  static gboolean event(GtkWidget*, GdkEvent* event, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    if (event->type != GDK_TOUCHPAD_PINCH) return FALSE;
    const GdkEventTouchpadPinch& pinch = event->touchpad_pinch;
    const Point p = self->toPoints(pinch.x, pinch.y);
    const double scale = pinch.scale;
    switch (pinch.phase) {
      case GDK_TOUCHPAD_GESTURE_PHASE_BEGIN:
        self->deliver([self, p] { self->input_.pinchBegin(p); });
        break;
      case GDK_TOUCHPAD_GESTURE_PHASE_UPDATE:
        self->deliver([self, scale] { self->input_.pinchUpdate(scale); });
        break;
      case GDK_TOUCHPAD_GESTURE_PHASE_END:
        self->deliver([self] { self->input_.pinchEnd(false); });
        break;
      case GDK_TOUCHPAD_GESTURE_PHASE_CANCEL:
        self->deliver([self] { self->input_.pinchEnd(true); });
        break;
    }
    return TRUE;
  }

  static gboolean keyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    switch (event->keyval) {
      case GDK_KEY_Escape:
        self->deliver([self] { self->input_.back(); });
        return TRUE;
      case GDK_KEY_F5:
        self->deliver([self] { self->input_.snapshot(); });
        return TRUE;
      case GDK_KEY_BackSpace:
        self->deliver([self] { self->input_.backspace(); });
        return TRUE;
      case GDK_KEY_Return:
      case GDK_KEY_KP_Enter:
        self->deliver([self] { self->input_.returnKey(); });
        return TRUE;
      default:
        break;
    }
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
    const gunichar c = gdk_keyval_to_unicode(event->keyval);
    if (c < 0x20 || c == 0x7f) return FALSE;
    char utf8[8] = {};
    g_unichar_to_utf8(c, utf8);
    self->deliver([self, text = std::string(utf8)] { self->input_.typeText(text); });
    return TRUE;
  }

  static gboolean keyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    if (event->keyval == GDK_KEY_Control_L || event->keyval == GDK_KEY_Control_R)
      self->deliver([self] { self->input_.modifierReleased(); });
    return FALSE;
  }

  static gboolean deleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<DesktopWindow*>(data)->closeAsked();
    return TRUE;  // the window goes when its owner lets it go
  }

  // GDK's events, before GTK's own handling: the close button (a delete
  // event for this window) is taken here, as GTK drops a delete event
  // while another window of the process holds a grab, and a close dropped
  // leaves the process running.
  static void gdkEvent(GdkEvent* event, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    if (event->type == GDK_DELETE && event->any.window == gtk_widget_get_window(self->window_)) {
      self->closeAsked();
      return;
    }
    gtk_main_do_event(event);
  }

  static gboolean followUp(gpointer data) {
    // Nothing to do here: being dispatched makes the run loop turn, and the
    // turn's end draws the next frame.
    static_cast<DesktopWindow*>(data)->followUp_ = 0;
    return G_SOURCE_REMOVE;
  }
};

void DesktopWindow::paint(cairo_t* cr, int factor) {
  if (!frame_ || frame_->pixelWidth() < pixelWidth_ || frame_->pixelHeight() < pixelHeight_) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
  }
  if (!frame_) return;
  // The frame's pixels are cairo's premultiplied ARGB32 rows; they are
  // painted one to one onto the window's pixels.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(frame_->pixels().data())), CAIRO_FORMAT_ARGB32,
      frame_->pixelWidth(), frame_->pixelHeight(), frame_->pixelWidth() * 4);
  cairo_save(cr);
  cairo_scale(cr, 1.0 / factor, 1.0 / factor);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // Copied as drawn: what the snapshot leaves clear shows black.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
  painted_ = frames_;
}

std::string DesktopWindow::applicationName() {
  auto info = plist::read(Folders::bundlePath("Info.plist"));
  if (info.status == plist::ReadStatus::kOk && info.value.is_object()) {
    auto it = info.value.find("CFBundleDisplayName");
    if (it != info.value.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return "juyue";
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(Options options, std::string& why) {
  if (!openGtk(why)) return nullptr;
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(options)));
}

DesktopWindow::DesktopWindow(Options options) : input_(std::move(options.snapshotFolder)), title_(applicationName()) {
  const Size points = Screen::bounds().size;
  pixelWidth_ = static_cast<int>(std::lround(points.width * Screen::scale()));
  pixelHeight_ = static_cast<int>(std::lround(points.height * Screen::scale()));

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), title_.c_str());
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  area_ = gtk_drawing_area_new();
  const int factor = std::max(1, gtk_widget_get_scale_factor(window_));
  gtk_widget_set_size_request(area_, (pixelWidth_ + factor - 1) / factor, (pixelHeight_ + factor - 1) / factor);
  gtk_widget_set_can_focus(area_, TRUE);
  gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                   GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_TOUCHPAD_GESTURE_MASK |
                                   GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
  gtk_container_add(GTK_CONTAINER(window_), area_);
  g_signal_connect(area_, "draw", G_CALLBACK(Signals::draw), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(Signals::buttonPress), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(Signals::buttonRelease), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(Signals::motion), this);
  g_signal_connect(area_, "grab-broken-event", G_CALLBACK(Signals::grabBroken), this);
  g_signal_connect(area_, "scroll-event", G_CALLBACK(Signals::scroll), this);
  g_signal_connect(area_, "event", G_CALLBACK(Signals::event), this);
  g_signal_connect(area_, "key-press-event", G_CALLBACK(Signals::keyPress), this);
  g_signal_connect(area_, "key-release-event", G_CALLBACK(Signals::keyRelease), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(Signals::deleteEvent), this);
  // Made on the display (it has its id) but shown with its first frame:
  // never black while the application starts.
  gtk_widget_show(area_);
  gtk_widget_realize(window_);
  gdk_event_handler_set(Signals::gdkEvent, this, nullptr);
  gtk_widget_grab_focus(area_);
  madeAt_ = steadySeconds();
  if (GdkWindow* gdk = gtk_widget_get_window(window_); gdk && GDK_IS_X11_WINDOW(gdk)) {
    // GDK reads the X server's events only when the run loop turns: a
    // close is looked for from a thread of its own, and taken as a stop
    // signal is, as soon as it comes.
    closeWatch_ = std::make_unique<CloseWatch>(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), [this] { takeClose(); });
  }
  background_ = FrameBackground::make(window_, pixelWidth_, pixelHeight_);
  if (GdkWindow* gdk = gtk_widget_get_window(window_); gdk && GDK_IS_X11_WINDOW(gdk)) XSetIOErrorHandler(displayLost);

  observer_ = RunLoop::main().addTurnObserver([this] {
    const double t = steadySeconds();
    if (lastRender_ >= 0 && t - lastRender_ < kFrameSeconds) {
      // Too soon: come back when the frame's time is up.
      lookAgain();
      return;
    }
    present();
  });
  present();
}

DesktopWindow::~DesktopWindow() {
  closeWatch_.reset();
  const bool closedByPerson = closeTaken_;
  if (closedByPerson) GLibNestedWait::setCutShort(false);  // the end is over
  RunLoop::main().removeTurnObserver(observer_);
  if (followUp_) g_source_remove(followUp_);
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  GdkDisplay* display = gtk_widget_get_display(window_);
  background_.reset();
  gtk_widget_destroy(window_);
  // Off the display now. A window closed takes no more of GLib's events
  // (nothing of the application's runs after a close).
  if (closedByPerson) {
    gdk_display_sync(display);  // gone from the X server when this returns
  } else {
    for (int i = 0; i < 16 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  }
}

bool DesktopWindow::present() {
  if (closed()) return false;  // nothing is shown any more
  lastRender_ = steadySeconds();
  auto window = Window::keyWindow();
  if (!window) return false;
  // An animation changes what is shown on the run loop's clock, without a
  // turn of its own (one that starts in a turn whose frame is still the
  // last one included): while one plays, the window looks every refresh.
  const bool playing = animationsPlaying(*window);
  if (playing) lookAgain();
  const bool changed = showFrame(window->snapshotWindow());
  if (frames_ > 0 && !playing && !whenSettled_.empty()) {
    for (auto& then : std::exchange(whenSettled_, {})) RunLoop::main().post(std::move(then));
  }
  return changed;
}

bool DesktopWindow::showFrame(ImagePtr image) {
  if (!image) return false;
  if (frame_ && frame_->pixelWidth() == image->pixelWidth() && frame_->pixelHeight() == image->pixelHeight() &&
      frame_->pixels() == image->pixels()) {
    return false;
  }
  frame_ = std::move(image);
  if (++frames_ == 1) {
    // Mapped with the frame as its background: on the display at once.
    if (background_ && !background_->set(*frame_)) background_.reset();
    gtk_widget_show(window_);
    log(format("window: shown with its first frame %.0f ms after it was made", (steadySeconds() - madeAt_) * 1000));
  }
  putOnDisplay();
  // Whatever changed it may go on changing: look once more a frame later.
  lookAgain();
  return true;
}

void DesktopWindow::putOnDisplay() {
  GdkWindow* target = gtk_widget_get_window(area_);
  if (!target || !gtk_widget_get_mapped(area_)) {
    gtk_widget_queue_draw(area_);
    return;
  }
  if (background_ && background_->set(*frame_)) {
    background_->paint();
    painted_ = frames_;
  } else {
    // Painted at once rather than at GTK's next frame, which could come
    // several frames later.
    const cairo_rectangle_int_t all{0, 0, gdk_window_get_width(target), gdk_window_get_height(target)};
    cairo_region_t* region = cairo_region_create_rectangle(&all);
    GdkDrawingContext* context = gdk_window_begin_draw_frame(target, region);
    paint(gdk_drawing_context_get_cairo_context(context), gdk_window_get_scale_factor(target));
    gdk_window_end_draw_frame(target, context);
    cairo_region_destroy(region);
  }
  // A round trip: the frame is on the display when this returns, before
  // anyone else asks.
  gdk_display_sync(gdk_window_get_display(target));
}

void DesktopWindow::deliver(std::function<void()> event) {
  if (closed()) {
    // The application has ended: input not handled yet goes with it.
    held_.clear();
    return;
  }
  held_.push_back(std::move(event));
  handleHeld();
}

void DesktopWindow::handleHeld() {
  // In order, and only outside a wait for the engine (an event may come in
  // the middle of a script or of a handler's own wait): held ones go on in
  // a later turn of the run loop, once the wait is over.
  if (closed()) held_.clear();
  while (!held_.empty() && !GLibNestedWait::underWay()) {
    auto event = std::move(held_.front());
    held_.pop_front();
    event();
  }
  if (!held_.empty() && !drainPosted_) {
    drainPosted_ = true;
    std::weak_ptr<int> token = alive_;
    RunLoop::main().post([this, token] {
      if (token.expired()) return;
      drainPosted_ = false;
      handleHeld();
    });
  }
}

void DesktopWindow::whenSettled(std::function<void()> then) { whenSettled_.push_back(std::move(then)); }

void DesktopWindow::lookAgain() {
  if (!followUp_) followUp_ = g_timeout_add(static_cast<guint>(kFrameSeconds * 1000) + 1, Signals::followUp, this);
}

Point DesktopWindow::toPoints(double x, double y) const {
  const double perPixel = gtk_widget_get_scale_factor(area_) / static_cast<double>(Screen::scale());
  return {static_cast<float>(x * perPixel), static_cast<float>(y * perPixel)};
}

unsigned long DesktopWindow::nativeId() const {
  GdkWindow* window = gtk_widget_get_window(window_);
  if (!window || !GDK_IS_X11_WINDOW(window)) return 0;
  return GDK_WINDOW_XID(window);
}

void DesktopWindow::closeAsked() {
  if (closeAsked_) return;
  closeAsked_ = true;
  takeClose();
  // Input not handled yet goes with the application; the window is off
  // the screen before the work under way goes on.
  held_.clear();
  gtk_widget_hide(window_);
  gdk_display_sync(gtk_widget_get_display(window_));
}

void DesktopWindow::takeClose() {
  // Taken as a stop signal is, whatever the application is doing: the
  // stop first, so that whatever sees the window closed finds the loop
  // already stopping and nothing posted after runs; a wait for the engine
  // under way gives up (and any other until the window is destroyed at the
  // end); the application's end follows once the work under way returns,
  // with no trip to the background on the way out.
  GLibNestedWait::setCutShort(true);
  RunLoop::main().stop();
  anyCloseTaken = true;
  // Once, by whichever saw the close first: from here the application ends.
  if (!closeTaken_.exchange(true)) log("window: closed: the run loop stops and the waits for the engine are cut short");
}

}  // namespace pf
