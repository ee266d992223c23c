/*
 * Runs DLConnection against local HTTP servers and checks what it leaves on disk, which requests
 * it sends and which events it reports. A test prepares the destination or its temporary file,
 * starts a download on the main thread, then turns the main run loop until the recording delegate
 * or the item's status shows the outcome. The loop has to turn because delegate events are
 * delivered there. Expected temporary files are built by hand as received bytes plus a four-byte
 * total, so the tests also pin the on-disk format that resuming depends on.
 */
#include "VXLib/NETWORK/DLConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "VXLib/NETWORK/NetTestSupport.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/LoopbackServer.h"

namespace dl_connection_test {

using Json = nlohmann::json;
using pf::testing::LoopbackReply;
using pf::testing::RecordedRequest;

// Keeps what the connection reports so that a test can check it after the run loop has turned.
// Size reports go into their own lists and stay out of the event list, because the number of
// received-size reports depends on how the bytes were batched into writes.
class DownloadRecordingDelegate : public DLConnectionDelegate {
 public:
  std::vector<std::string> events;  // "kind:file name" in order
  std::vector<uint32_t> sizes;      // fileSize reports
  std::vector<uint32_t> received;   // receivedSize reports
  std::string lastError;
  Json lastParam;

  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is returned.
  static std::string name(const std::string& path) { return path.substr(path.rfind('/') + 1); }
  void dlConnectionStatusChangedWithPath(DLConnection&, const std::string& path, const std::string&,
                                         const Json&) override {
    events.push_back("running:" + name(path));
  }
  void dlConnectionFileSize(DLConnection&, uint32_t size, const std::string&, const std::string&,
                            const Json&) override {
    sizes.push_back(size);
  }
  void dlConnectionReceivedSize(DLConnection&, uint32_t size, const std::string&, const std::string&,
                                const Json&) override {
    received.push_back(size);
  }
  void dlConnectionFinishedWithPath(DLConnection&, const std::string& path, const std::string&,
                                    const Json& param) override {
    lastParam = param;
    events.push_back("finished:" + name(path));
  }
  void dlConnectionDownloadFailure(DLConnection&, const std::string& error, const std::string& path, const std::string&,
                                   const Json&) override {
    lastError = error;
    events.push_back("failed:" + name(path));
  }
  // Looks through the whole history, so an event from an earlier attempt still counts. A test that
  // repeats an attempt for the same file has to clear the list or wait for a different event.
  bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

// 1,000 bytes that differ from position to position.
std::string fileBody() {
  std::string body(1000, '\0');
  // 7 is odd, so i * 7 takes 256 different values in each run of 256 bytes; adding i / 256 keeps
  // the next run from being the same. Byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF = 1. A part
  // written at the wrong offset therefore shows up in a comparison.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return body;
}

// The total as the temporary file stores it, lowest byte first: 1000 is 0x03E8 and gives E8 03 00
// 00.
std::string trailerOf(uint32_t total) {
  std::string t(4, '\0');
  for (int i = 0; i < 4; ++i) t[i] = static_cast<char>((total >> (8 * i)) & 0xFF);
  return t;
}

class DLConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogSink([](std::string_view) {});
    // The connection holds the delegate only weakly; the fixture's own pointer keeps it alive for
    // the test.
    dl->setDelegate(delegate);
  }
  void TearDown() override { pf::setLogSink({}); }

  std::string path(const std::string& name) const { return pf::files::join(pf::Folders::documents(), name); }
  // Turns the main loop instead of blocking, since a blocked main thread would keep the awaited
  // events from arriving. The result is false if the condition was not met in time, so callers
  // assert on it.
  static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10); }
  // Waited for together with a failure event where the test then reads the temporary file or
  // starts the item again: the last write can still be pending after the event, and until it is
  // done a new downloadFile for that item is ignored.
  bool idle(const std::string& p, const std::string& url) const {
    return dl->fileDownloadStatusWith(p, url) == DLConnection::kStatusNone;
  }

  const std::string body = fileBody();
  pf::testing::LoopbackServer server;
  std::shared_ptr<DownloadRecordingDelegate> delegate = std::make_shared<DownloadRecordingDelegate>();
  // Declared last, so it is destroyed first: its requests are cancelled while the fixture's server
  // and delegate still exist.
  std::shared_ptr<DLConnection> dl = std::make_shared<DLConnection>();
};

TEST_F(DLConnectionTest, DownloadStoppedAt600ResumesFromThereAndEndsIdentical) {
  std::atomic<int> gets{0};
  server.on("/file.bin", [&](const RecordedRequest& request) {
    // The method is tested first, so the HEAD request does not advance the counter. Only the first
    // GET is cut off after 600 bytes; the second is served normally.
    if (request.method == "GET" && gets++ == 0) return LoopbackReply::text(body).droppedAfter(600);
    return LoopbackReply::text(body, "application/octet-stream");
  });
  const std::string dest = path("file.bin");
  const std::string url = server.url("/file.bin");

  dl->downloadFile(dest, url, {{"id", 7}});
  ASSERT_TRUE(waitFor([&] { return delegate->saw("failed:file.bin") && idle(dest, url); }));
  // Marks where the second attempt's reports begin, so that they can be checked apart from the
  // first's.
  const size_t reportsBeforeResume = delegate->received.size();
  EXPECT_EQ(delegate->sizes, std::vector<uint32_t>{1000});
  auto temp = pf::files::read(dest + ".temp");
  ASSERT_TRUE(temp);
  // 600 received bytes plus the 4-byte total.
  ASSERT_EQ(temp->size(), 604u);
  EXPECT_TRUE(temp->substr(0, 600) == body.substr(0, 600));
  EXPECT_EQ(temp->substr(600), trailerOf(1000));
  EXPECT_EQ(DLConnection::receivedSizeOf(dest), 600u);
  EXPECT_EQ(DLConnection::fileSizeOf(dest), 1000u);
  EXPECT_FALSE(pf::files::exists(dest));

  dl->downloadFile(dest, url, {{"id", 7}});
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finished:file.bin"); }));
  auto requests = server.requests();
  // The second attempt needs no size query, because the total is already in the temporary file.
  ASSERT_EQ(requests.size(), 3u);  // HEAD, the interrupted GET, the resumed GET
  EXPECT_EQ(requests[0].method, "HEAD");
  EXPECT_EQ(requests[1].header("Range"), "bytes=0-");
  EXPECT_EQ(requests[2].header("Range"), "bytes=600-");
  // The resumed bytes were appended after the 600 kept ones: a download that
  // started the file again would report a smaller size first.
  ASSERT_GT(delegate->received.size(), reportsBeforeResume);
  for (size_t i = reportsBeforeResume; i < delegate->received.size(); ++i) EXPECT_GT(delegate->received[i], 600u) << i;
  EXPECT_TRUE(pf::files::read(dest) == body);
  EXPECT_FALSE(pf::files::exists(dest + ".temp"));
  EXPECT_EQ(delegate->received.back(), 1000u);
  EXPECT_EQ(delegate->lastParam, (Json{{"id", 7}}));
  // The temporary file is gone by now, so the size comes from the length of the finished file.
  EXPECT_EQ(DLConnection::fileSizeOf(dest), 1000u);
  EXPECT_TRUE(idle(dest, url));
}

TEST_F(DLConnectionTest, ServerAnsweringTheRangeWith200RestartsFromZero) {
  // This server ignores the range and sends the whole file with status 200, so appending the reply
  // to the kept 600 bytes would give 1600.
  nettest::RawHttpServer raw([&](const std::string& head) {
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n";
    return head.rfind("HEAD", 0) == 0 ? reply : reply + body;
  });
  const std::string dest = path("whole.bin");
  // An earlier attempt left 600 bytes that do not match the file.
  ASSERT_TRUE(pf::files::atomicWrite(dest + ".temp", std::string(600, 'x') + trailerOf(1000)));

  dl->downloadFile(dest, raw.url("/whole.bin"));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finished:whole.bin"); }));
  // The single request is the ranged GET; the stored total makes a HEAD unnecessary.
  ASSERT_EQ(raw.heads().size(), 1u);
  EXPECT_NE(raw.heads()[0].find("RANGE: bytes=600-"), std::string::npos);
  // Equality also proves that none of the leftover 'x' bytes survived the restart.
  EXPECT_TRUE(pf::files::read(dest) == body);
  EXPECT_FALSE(pf::files::exists(dest + ".temp"));
}

// A partial answer must start where the kept bytes end: bytes from
// elsewhere appended to them would make a corrupt file that looks complete.
TEST_F(DLConnectionTest, PartialAnswerFromAnotherOffsetFailsAndKeepsTheTemporaryFile) {
  // The 400 bytes sent are exactly as many as are missing: 600 + 400 = 1000. A check of the final
  // size alone would accept the corrupt file, so the start in Content-Range has to be compared
  // with the offset asked for.
  nettest::RawHttpServer raw([&](const std::string& head) {
    if (head.rfind("HEAD", 0) == 0)
      return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n");
    // Asked for bytes 600 on, it sends 0 to 399 as if they were those.
    return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-399/1000\r\nContent-Length: 400\r\n"
           "Connection: close\r\n\r\n" +
           body.substr(0, 400);
  });
  const std::string dest = path("shifted.bin");
  const std::string kept = body.substr(0, 600) + trailerOf(1000);
  ASSERT_TRUE(pf::files::atomicWrite(dest + ".temp", kept));

  dl->downloadFile(dest, raw.url("/shifted.bin"));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("failed:shifted.bin") && idle(dest, raw.url("/shifted.bin")); }));
  EXPECT_FALSE(delegate->saw("finished:shifted.bin"));
  // The error names the offset that was requested.
  EXPECT_NE(delegate->lastError.find("from 600"), std::string::npos) << delegate->lastError;
  EXPECT_FALSE(pf::files::exists(dest));
  EXPECT_TRUE(pf::files::read(dest + ".temp") == kept) << "nothing of the wrong range was appended";
}

TEST_F(DLConnectionTest, SizeQueryWithoutLengthRecordsZeroAndTheFileStillCompletes) {
  nettest::RawHttpServer raw([&](const std::string& head) {
    // The explicit std::string gives both returns the same type, which a lambda with a deduced
    // return type requires. With no Content-Length in either reply, the end of the body is marked
    // only by the connection closing.
    if (head.rfind("HEAD", 0) == 0) return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
  });
  const std::string dest = path("nolength.bin");
  dl->downloadFile(dest, raw.url("/nolength.bin"));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finished:nolength.bin"); }));
  // An unknown total is reported as 0, and that must not make the 1000 bytes that follow count as
  // too many.
  EXPECT_EQ(delegate->sizes, std::vector<uint32_t>{0});
  EXPECT_TRUE(pf::files::read(dest) == body);
}

TEST_F(DLConnectionTest, FinishedFileReplacesAnExistingDestination) {
  server.on("/file.bin", LoopbackReply::text(body));
  const std::string dest = path("file.bin");
  ASSERT_TRUE(pf::files::atomicWrite(dest, "an older version"));
  dl->downloadFile(dest, server.url("/file.bin"));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finished:file.bin"); }));
  EXPECT_TRUE(pf::files::read(dest) == body);
}

TEST_F(DLConnectionTest, FailedFinalMoveIsReportedAndTheTemporaryFileStillResumes) {
  server.on("/file.bin", LoopbackReply::text(body));
  const std::string dest = path("taken");
  // A folder with contents sits where the file should go: the move fails.
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(dest, "inside"), "x"));
  dl->downloadFile(dest, server.url("/file.bin"));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("failed:taken") && idle(dest, server.url("/file.bin")); }));
  EXPECT_FALSE(delegate->saw("finished:taken"));
  EXPECT_NE(delegate->lastError.find("cannot move"), std::string::npos);
  // The failed move leaves the temporary file whole, with all 1000 bytes and the total, which is
  // what lets the next attempt skip the network.
  EXPECT_EQ(DLConnection::receivedSizeOf(dest), 1000u);
  EXPECT_EQ(DLConnection::fileSizeOf(dest), 1000u);

  // Once the way is free, the next attempt only moves the file: every byte
  // is there, and asking the server for the bytes after the last would fail.
  ASSERT_TRUE(pf::files::remove(dest));
  const size_t requestsBefore = server.requestCount();
  // Removes the first attempt's events; otherwise the wait below would be satisfied at once and
  // the exact comparison would fail.
  delegate->events.clear();
  dl->downloadFile(dest, server.url("/file.bin"));
  ASSERT_TRUE(waitFor([&] { return !delegate->events.empty() && idle(dest, server.url("/file.bin")); }));
  // A download that only needs the move still reports the same running and finished events as one
  // that used the server.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"running:taken", "finished:taken"}));
  EXPECT_EQ(server.requestCount(), requestsBefore);
  EXPECT_TRUE(pf::files::read(dest) == body);
  EXPECT_FALSE(pf::files::exists(dest + ".temp"));
}

// What a temporary file left by an earlier run makes the next download do.
TEST_F(DLConnectionTest, LeftoverTemporaryFileDecidesWhereTheDownloadStarts) {
  struct Case {
    const char* name;
    std::string temp;                   // the temporary file's contents
    // A request without a range header is recorded as the method and a trailing space, hence "HEAD
    // ".
    std::vector<std::string> requests;  // method and range header of each request
  };
  // Received bytes are the file length less 4. The lengths here are 1004, 0, 3, 254 and 1008, so
  // the cases stand for 1000 received, two files without a usable total, 250 received, and 1004
  // received of 1000.
  const Case cases[] = {
      // All bytes and the total, as a failed final move or a pause that
      // dropped the final write leaves it: only the move is left.
      {"complete.bin", body + trailerOf(1000), {}},
      // Too short to hold the total: nothing usable, start again.
      {"empty.bin", "", {"HEAD ", "GET bytes=0-"}},
      {"short.bin", "\x01\x02\x03", {"HEAD ", "GET bytes=0-"}},
      {"halfway.bin", body.substr(0, 250) + trailerOf(1000), {"GET bytes=250-"}},
      // More bytes than the total: a range past the end would be refused.
      {"overlong.bin", body + "more" + trailerOf(1000), {"HEAD ", "GET bytes=0-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string route = std::string("/") + c.name;
    server.on(route, LoopbackReply::text(body));
    // The server is shared by the cases, so earlier requests must go before this case's list is
    // compared.
    server.clearRequests();
    const std::string dest = path(c.name);
    ASSERT_TRUE(pf::files::atomicWrite(dest + ".temp", c.temp));
    dl->downloadFile(dest, server.url(route));
    // Accepts either outcome, so a failing case ends promptly and shows its error instead of
    // running into the time limit. The names differ between cases, so events from earlier ones
    // cannot match.
    ASSERT_TRUE(waitFor([&] {
      return (delegate->saw(std::string("finished:") + c.name) || delegate->saw(std::string("failed:") + c.name)) &&
             idle(dest, server.url(route));
    }));
    EXPECT_FALSE(delegate->saw(std::string("failed:") + c.name)) << delegate->lastError;
    std::vector<std::string> seen;
    for (const auto& r : server.requests()) seen.push_back(r.method + " " + r.header("Range"));
    EXPECT_EQ(seen, c.requests);
    EXPECT_TRUE(pf::files::read(dest) == body);
    EXPECT_FALSE(pf::files::exists(dest + ".temp"));
  }
}

// An error reply has a body too; neither the destination nor a temporary file may be created from
// it.
TEST_F(DLConnectionTest, UnusableRepliesFailWithoutTouchingTheFile) {
  struct Case {
    const char* name;
    LoopbackReply reply;
  };
  const Case cases[] = {
      {"missing.bin", LoopbackReply::withStatus(404, "not here")},
      {"error.bin", LoopbackReply::withStatus(500, "broken")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.on(std::string("/") + c.name, c.reply);
    const std::string dest = path(c.name);
    dl->downloadFile(dest, server.url(std::string("/") + c.name));
    ASSERT_TRUE(waitFor([&] { return delegate->saw(std::string("failed:") + c.name); }));
    EXPECT_FALSE(pf::files::exists(dest));
    EXPECT_FALSE(pf::files::exists(dest + ".temp"));
  }
}

TEST_F(DLConnectionTest, FiveRunTheSixthWaitsUntilOneEnds) {
  server.on("/file.bin", LoopbackReply::text(body));
  const std::string url = server.url("/file.bin");
  // An item is identified by path and URL together, so one URL with six paths makes six separate
  // downloads.
  for (int i = 0; i < 6; ++i) dl->downloadFile(path(pf::format("f%d", i)), url);
  // The run loop has not turned yet: the status is already settled when downloadFile returns.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dl->fileDownloadStatusWith(path(pf::format("f%d", i)), url), 1u);
  EXPECT_EQ(dl->fileDownloadStatusWith(path("f5"), url), 2u);
  // A second request for a waiting or running file is ignored.
  dl->downloadFile(path("f5"), url);
  EXPECT_EQ(dl->waitingItems().size(), 1u);

  ASSERT_TRUE(waitFor([&] {
    return std::count_if(delegate->events.begin(), delegate->events.end(),
                         [](const std::string& e) { return e.rfind("finished:", 0) == 0; }) == 6;
  }));
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(pf::files::read(path(pf::format("f%d", i))) == body) << i;
  // Six running events, one per file, show that the sixth started once a place was free and that
  // the repeated request for it did not start it twice.
  EXPECT_EQ(std::count_if(delegate->events.begin(), delegate->events.end(),
                          [](const std::string& e) { return e.rfind("running:", 0) == 0; }),
            6);
}

TEST_F(DLConnectionTest, CancellingARunningDownloadStartsTheWaitingOne) {
  nettest::SilentListener silent(false);
  const std::string stuckUrl = "http://127.0.0.1:" + std::to_string(silent.port()) + "/stuck";
  server.on("/file.bin", LoopbackReply::text(body));
  // With a limit of one, the stuck download holds the only place and the next has to wait.
  dl->setMaxNumberOfDLConnection(1);
  dl->downloadFile(path("stuck"), stuckUrl);
  // Written after the start, so that the cancel below has a temporary file to delete although the
  // server sent nothing.
  ASSERT_TRUE(pf::files::atomicWrite(path("stuck") + ".temp", std::string(10, 'y') + trailerOf(1000)));
  dl->downloadFile(path("next"), server.url("/file.bin"));
  EXPECT_EQ(dl->fileDownloadStatusWith(path("next"), server.url("/file.bin")), 2u);

  dl->cancelDownloadFile(path("stuck"), stuckUrl);
  EXPECT_EQ(dl->fileDownloadStatusWith(path("stuck"), stuckUrl), 3u);
  EXPECT_FALSE(pf::files::exists(path("stuck") + ".temp"));
  // The waiting item takes the free place within the cancel call itself, before the run loop turns
  // again.
  EXPECT_EQ(dl->fileDownloadStatusWith(path("next"), server.url("/file.bin")), 1u);
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finished:next"); }));
  // Checked after the loop has run the other download to its end, which gives a wrongly reported
  // failure time to arrive. Cancelling is not a failure.
  EXPECT_FALSE(delegate->saw("failed:stuck"));
}

TEST_F(DLConnectionTest, PausedDownloadKeepsItsBytesAndSizesReadFromFiles) {
  const std::string dest = path("paused.bin");
  // With neither a temporary nor a finished file, both sizes are 0.
  EXPECT_EQ(DLConnection::fileSizeOf(dest), 0u);
  EXPECT_EQ(DLConnection::receivedSizeOf(dest), 0u);
  nettest::SilentListener silent(false);
  const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/paused.bin";
  ASSERT_TRUE(pf::files::atomicWrite(dest + ".temp", body.substr(0, 300) + trailerOf(1000)));
  dl->downloadFile(dest, url);
  EXPECT_EQ(dl->fileDownloadStatusWith(dest, url), 1u);
  dl->pauseDownloadFile(dest, url);
  EXPECT_EQ(dl->fileDownloadStatusWith(dest, url), 3u);
  // Unlike a cancel, a pause leaves the 304-byte temporary file alone: 300 received bytes and the
  // total, enough to resume later.
  EXPECT_EQ(DLConnection::receivedSizeOf(dest), 300u);
  EXPECT_EQ(DLConnection::fileSizeOf(dest), 1000u);
}

}  // namespace dl_connection_test
