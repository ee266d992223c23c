#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdint>
#include <utility>

#include "platform/media/GstMedia.h"

namespace pf::gst {

namespace {

// playbin's flag for the video stream alone: no sound, no subtitles.
constexpr guint kPlayVideoOnly = 0x1;
// A picture larger than this is taken for a damaged stream.
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

double seconds(gint64 nanoseconds) { return static_cast<double>(nanoseconds) / GST_SECOND; }

// playbin with an app sink for its pictures, which the sink hands over as
// the pipeline's clock reaches them. The bus is not watched by any main
// context: its sync handler only wakes the owner, who pops the messages.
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

  void start(GstElement* sink) {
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
        [](GstBus*, GstMessage*, gpointer self) {
          static_cast<GstClipDecoder*>(self)->callbacks_.wake();
          return GST_BUS_PASS;
        },
        this, nullptr);
    // A file that cannot be read fails here or on the bus; either way it
    // reaches news().
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) callbacks_.wake();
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
    ClipNews news;
    const auto kinds = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_ASYNC_DONE);
    while (GstMessage* message = gst_bus_pop_filtered(bus_, kinds)) {
      switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
          GError* error = nullptr;
          gst_message_parse_error(message, &error, nullptr);
          if (news.failure.empty()) news.failure = error && error->message ? error->message : "unknown error";
          if (error) g_error_free(error);
          break;
        }
        case GST_MESSAGE_EOS:
          news.ended = true;
          break;
        default:
          news.ready = true;
          break;
      }
      gst_message_unref(message);
    }
    return news;
  }

 private:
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
  GstBus* bus_;
  ClipDecoder::Callbacks callbacks_;
};

}  // namespace

std::unique_ptr<ClipDecoder> openClip(const std::string& path, ClipDecoder::Callbacks callbacks, std::string& why) {
  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!pipeline || !sink) {
    why = "GStreamer has no playbin or appsink (its base plug-ins)";
    if (pipeline) gst_object_unref(pipeline);
    if (sink) gst_object_unref(sink);
    return nullptr;
  }
  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &error);
  if (!uri) {
    why = error ? error->message : "no URI for " + path;
    if (error) g_error_free(error);
    gst_object_unref(pipeline);
    gst_object_unref(sink);
    return nullptr;
  }
  GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
  // Two pictures queued at most; the sink keeps no last one.
  g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 2u, "enable-last-sample", FALSE, nullptr);
  gst_caps_unref(caps);
  g_object_set(pipeline, "uri", uri, "flags", kPlayVideoOnly, "video-sink", sink, nullptr);
  g_free(uri);
  auto decoder = std::make_unique<GstClipDecoder>(pipeline, std::move(callbacks));
  decoder->start(sink);
  return decoder;
}

}  // namespace pf::gst
