#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/media/GstMedia.h"

namespace pf::gst {

namespace {

// A picture larger than this is taken for a damaged stream.
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

double seconds(gint64 nanoseconds) { return static_cast<double>(nanoseconds) / GST_SECOND; }

// The file through the MP4 demuxer, whose video stream alone goes on
// through a decoder and a converter into an app sink, which hands each
// picture over when the pipeline's clock reaches it; other streams (the
// sound) stay unlinked. The demuxer is linked by hand rather than
// autoplugged: a decoding bin that is still trying the demuxer swallows the
// demuxer's error on a damaged file, and the pipeline would wait for ever.
// No main context watches the bus: its
// sync handler keeps the news and wakes the owner. (The handler runs before
// a message is queued, so an owner popping the bus when woken could miss
// it.)
class GstClipDecoder final : public ClipDecoder {
 public:
  GstClipDecoder(GstElement* pipeline, ClipDecoder::Callbacks callbacks)
      : pipeline_(pipeline), bus_(gst_element_get_bus(pipeline)), callbacks_(std::move(callbacks)) {}

  ~GstClipDecoder() override {
    // Joins the streaming threads; a state change to NULL is never
    // asynchronous.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
    gst_object_unref(pipeline_);
  }

  void start(GstElement* demuxer, GstElement* decoder, GstElement* converter, GstElement* sink) {
    decoder_ = decoder;
    converter_ = converter;
    g_signal_connect(demuxer, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer self) {
                       static_cast<GstClipDecoder*>(self)->demuxed(pad);
                     }),
                     this);
    g_signal_connect(demuxer, "no-more-pads",
                     G_CALLBACK(+[](GstElement*, gpointer self) { static_cast<GstClipDecoder*>(self)->allDemuxed(); }),
                     this);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer self) {
                       static_cast<GstClipDecoder*>(self)->decoded(pad);
                     }),
                     this);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink* s, gpointer self) {
      return static_cast<GstClipDecoder*>(self)->handOver(gst_app_sink_pull_preroll(s));
    };
    callbacks.new_sample = [](GstAppSink* s, gpointer self) {
      return static_cast<GstClipDecoder*>(self)->handOver(gst_app_sink_pull_sample(s));
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_bus_set_sync_handler(
        bus_,
        [](GstBus*, GstMessage* message, gpointer self) { return static_cast<GstClipDecoder*>(self)->keep(message); },
        this, nullptr);
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
      // The element that failed has posted why, as a rule.
      {
        std::lock_guard lock(mutex_);
        if (pending_.failure.empty()) pending_.failure = "the pipeline did not start";
      }
      callbacks_.wake();
    }
  }

  void play() override { gst_element_set_state(pipeline_, GST_STATE_PLAYING); }
  void pause() override { gst_element_set_state(pipeline_, GST_STATE_PAUSED); }
  void seek(double at) override {
    gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            static_cast<gint64>(at * GST_SECOND));
  }
  double duration() override {
    gint64 d = 0;
    return gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &d) && d >= 0 ? seconds(d) : -1;
  }
  double position() override {
    gint64 p = 0;
    return gst_element_query_position(pipeline_, GST_FORMAT_TIME, &p) && p >= 0 ? seconds(p) : -1;
  }

  ClipNews news() override {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, ClipNews{});
  }

 private:
  // On a streaming thread: the first video stream goes to the decoder.
  void demuxed(GstPad* pad) {
    gchar* name = gst_pad_get_name(pad);
    const bool video = g_str_has_prefix(name, "video_");
    g_free(name);
    GstPad* input = gst_element_get_static_pad(decoder_, "sink");
    if (video && !gst_pad_is_linked(input)) gst_pad_link(pad, input);
    gst_object_unref(input);
  }
  void allDemuxed() {
    GstPad* input = gst_element_get_static_pad(decoder_, "sink");
    const bool linked = gst_pad_is_linked(input);
    gst_object_unref(input);
    if (linked) return;
    {
      std::lock_guard lock(mutex_);
      if (pending_.failure.empty()) pending_.failure = "the file has no video stream";
    }
    callbacks_.wake();
  }
  void decoded(GstPad* pad) {
    GstPad* input = gst_element_get_static_pad(converter_, "sink");
    if (!gst_pad_is_linked(input)) gst_pad_link(pad, input);
    gst_object_unref(input);
  }

  // On the thread that posts the message.
  GstBusSyncReply keep(GstMessage* message) {
    {
      std::lock_guard lock(mutex_);
      switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
          GError* error = nullptr;
          gst_message_parse_error(message, &error, nullptr);
          if (pending_.failure.empty()) pending_.failure = error && error->message ? error->message : "unknown error";
          if (error) g_error_free(error);
          break;
        }
        case GST_MESSAGE_EOS:
          pending_.ended = true;
          break;
        case GST_MESSAGE_ASYNC_DONE:
          pending_.ready = true;
          break;
        default:
          return GST_BUS_DROP;
      }
    }
    callbacks_.wake();
    return GST_BUS_DROP;
  }

  GstFlowReturn handOver(GstSample* sample) {
    if (!sample) return GST_FLOW_OK;
    GstVideoInfo info;
    GstVideoFrame mapped;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        int64_t{info.width} * info.height <= kMaxPixels && gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) {
      ClipFrame frame;
      frame.width = GST_VIDEO_FRAME_WIDTH(&mapped);
      frame.height = GST_VIDEO_FRAME_HEIGHT(&mapped);
      frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
      const auto* data = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
      const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
      for (int y = 0; y < frame.height; ++y) {
        // BGRx in memory is xRGB in a little-endian word: the padding
        // byte becomes opaque alpha.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint32_t* out = frame.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width);
        for (int x = 0; x < frame.width; ++x) out[x] = row[x] | 0xFF000000u;
      }
      const GstClockTime pts = GST_BUFFER_PTS(buffer);
      const guint64 streamTime = GST_CLOCK_TIME_IS_VALID(pts)
                                     ? gst_segment_to_stream_time(gst_sample_get_segment(sample), GST_FORMAT_TIME, pts)
                                     : GST_CLOCK_TIME_NONE;
      frame.at = GST_CLOCK_TIME_IS_VALID(streamTime) ? seconds(static_cast<gint64>(streamTime)) : 0;
      gst_video_frame_unmap(&mapped);
      callbacks_.frame(std::move(frame));
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
  }

  GstElement* pipeline_;
  GstElement* decoder_ = nullptr;
  GstElement* converter_ = nullptr;
  GstBus* bus_;
  ClipDecoder::Callbacks callbacks_;
  std::mutex mutex_;
  ClipNews pending_;
};

}  // namespace

std::unique_ptr<ClipDecoder> openClip(const std::string& path, ClipDecoder::Callbacks callbacks, std::string& why) {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* source = gst_element_factory_make("filesrc", nullptr);
  GstElement* demuxer = gst_element_factory_make("qtdemux", nullptr);
  GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
  GstElement* converter = gst_element_factory_make("videoconvert", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  for (GstElement* element : {source, demuxer, decoder, converter, sink}) {
    if (element) gst_bin_add(GST_BIN(pipeline), element);
  }
  if (!source || !demuxer || !decoder || !converter || !sink) {
    why =
        "GStreamer lacks the file source, MP4 demuxer, decoding bin, converter or app sink (its base and good "
        "plug-ins)";
    gst_object_unref(pipeline);
    return nullptr;
  }
  g_object_set(source, "location", path.c_str(), nullptr);
  GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
  // Two pictures queued at most; the sink keeps no last one.
  g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 2u, "enable-last-sample", FALSE, nullptr);
  gst_caps_unref(caps);
  if (!gst_element_link(source, demuxer) || !gst_element_link(converter, sink)) {
    why = "the pipeline's elements do not link";
    gst_object_unref(pipeline);
    return nullptr;
  }
  auto clip = std::make_unique<GstClipDecoder>(pipeline, std::move(callbacks));
  clip->start(demuxer, decoder, converter, sink);
  return clip;
}

}  // namespace pf::gst
