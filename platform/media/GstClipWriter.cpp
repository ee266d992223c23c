/*
 * Turns a list of equally sized pictures into an H.264 MP4 file by running a GStreamer pipeline
 * from start to end in one blocking call. The pictures are checked first, then pushed into the
 * pipeline's source with time stamps. After the end of the stream is signalled, waitForEnd() reads
 * the outcome from the bus, and that text decides whether the finished part file is renamed or
 * removed.
 */
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/media/GstMedia.h"

namespace pf::gst {

namespace {

// A clip of a few seconds takes well under this to encode.
constexpr GstClockTime kMostEncodingTime = 120 * GST_SECOND;

// Why the pipeline failed, or "" when it came to its end.
std::string waitForEnd(GstElement* pipeline) {
  // The bus reference and the popped message belong to this function, so both are released before
  // it returns. A null message means the time ran out.
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(bus, kMostEncodingTime,
                                                   static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
  std::string why = message ? "" : "the encoder did not finish";
  if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    // The text is copied into `why` here, before the GError that holds it is freed.
    why = error && error->message ? error->message : "the encoder failed";
    if (error) g_error_free(error);
  }
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  return why;
}

}  // namespace

bool writeClip(const std::string& path, const std::vector<ClipFrame>& pictures, int framesPerSecond, std::string& why) {
  if (pictures.empty() || framesPerSecond < 1) {
    why = "no pictures";
    return false;
  }
  // The first picture sets the size for all, since the caps below describe one fixed format for
  // the whole stream.
  const int width = pictures.front().width;
  const int height = pictures.front().height;
  for (const ClipFrame& picture : pictures) {
    if (picture.width != width || picture.height != height ||
        picture.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
      why = "pictures of different sizes";
      return false;
    }
  }
  // Written beside the file and moved over it once complete, so a failed
  // run leaves no half clip. A key frame every second.
  const std::string part = path + ".part";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(
      ("appsrc name=pictures format=time ! videoconvert ! video/x-raw,format=I420 ! x264enc key-int-max=" +
       std::to_string(framesPerSecond) + " ! mp4mux ! filesink name=file")
          .c_str(),
      &error);
  // gst_parse_launch can return a pipeline and an error together, so either one counts as failure
  // and each is freed if present.
  if (!pipeline || error) {
    why = error ? error->message : "no encoding pipeline";
    if (error) g_error_free(error);
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  // Both lookups return a new reference, released after the pipeline has stopped.
  GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "pictures");
  GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
  g_object_set(file, "location", part.c_str(), nullptr);
  GstCaps* caps =
      gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, width, "height",
                          G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, framesPerSecond, 1, nullptr);
  g_object_set(source, "caps", caps, nullptr);
  gst_caps_unref(caps);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // Whole nanoseconds, rounded down: at 30 pictures a second each lasts 33333333 ns, and picture 3
  // starts at 99999999 ns.
  const GstClockTime each = gst_util_uint64_scale_int(GST_SECOND, 1, framesPerSecond);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const size_t bytes = pictures[i].pixels.size() * sizeof(uint32_t);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buffer, 0, pictures[i].pixels.data(), bytes);
    GST_BUFFER_PTS(buffer) = i * each;
    GST_BUFFER_DURATION(buffer) = each;
    // The push takes over the buffer even when it fails, so it is not released here.
    if (gst_app_src_push_buffer(GST_APP_SRC(source), buffer) != GST_FLOW_OK) break;  // the bus says why
  }
  // Without this the muxer would not finish the file and waitForEnd() would run into its time
  // limit.
  gst_app_src_end_of_stream(GST_APP_SRC(source));
  why = waitForEnd(pipeline);
  // Stopping the pipeline closes the part file before it is renamed or removed.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(source);
  gst_object_unref(file);
  gst_object_unref(pipeline);
  if (why.empty() && std::rename(part.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) std::remove(part.c_str());
  return why.empty();
}

}  // namespace pf::gst
