/*
 * Downloads files over HTTP so that a broken or paused download can resume from its temporary
 * file. An item goes from the wait list to the running list when a slot is free; then
 * startItemRequest reads the temporary file and chooses a size query, a ranged transfer or just
 * the final write. Received data goes to the path's Writer, whose serial queue runs the file
 * operations, and their results come back on the main run loop. marrDownloadItem_, transfers_ and
 * writers_ change together, except that a writer may outlive the other two until its last write is
 * reported.
 */
#include "VXLib/NETWORK/DLConnection.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

using Json = nlohmann::json;

namespace {

// The bytes that hold the file's total size in the temporary file, in addition to the received
// data.
constexpr size_t kTrailerSize = 4;

std::string tempPath(const std::string& path) { return SaveFileDataOperation::tempPathOf(path); }

// A header field by name, whatever its case; "" when absent.
std::string headerField(const Json& fields, const char* name) {
  if (!fields.is_object()) return {};
  for (const auto& [key, value] : fields.items()) {
    if (strcasecmp(key.c_str(), name) == 0 && value.is_string()) return value.get<std::string>();
  }
  return {};
}

// Reads the leading digits and ignores what follows, so "100-199/200" gives 100. No digits, or a
// number beyond 64 bits, gives nullopt.
std::optional<uint64_t> parseUnsigned(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// The first byte of a "Content-Range: bytes A-B/C" field.
std::optional<uint64_t> rangeStart(const std::string& contentRange) {
  std::string_view text = contentRange;
  if (text.substr(0, 6) != "bytes ") return std::nullopt;
  return parseUnsigned(text.substr(6));
}

// Path and URL together identify a download; the param is carried along but not compared.
bool sameItem(const DLItem& item, const std::string& path, const std::string& url) {
  return item.filepath == path && item.url == url;
}

}  // namespace

Json DLItem::toJson() const {
  Json json = {{"filepath", filepath}, {"url", url}};
  if (!param.is_null()) json["param"] = param;
  return json;
}

DLItem DLItem::fromJson(const Json& json) {
  DLItem item;
  if (!json.is_object()) return item;
  item.filepath = json.value("filepath", "");
  item.url = json.value("url", "");
  if (json.contains("param")) item.param = json["param"];
  return item;
}

DLConnection::DLConnection() : httpDownload_(std::make_shared<HTTPConnection>()) {
  httpDownload_->setMaxNumberOfURLConnection(static_cast<int32_t>(kDefaultMaxDownloads));
}

DLConnection::~DLConnection() {
  // The delegate is detached first, so that clearing the requests cannot call back into an object
  // being destroyed.
  httpDownload_->setDelegate({});
  httpDownload_->clearRequest();
  // Pending writes are cancelled on all queues before any queue is destroyed, so no queue starts
  // another write while a different one is being waited for.
  for (auto& [path, writer] : writers_) writer.queue->cancelPending();
  writers_.clear();
}

void DLConnection::downloadFile(const std::string& path, const std::string& url, const Json& param) {
  if (fileDownloadStatusWith(path, url) != kStatusNone) return;
  marrWaitItem_.push_back({path, url, param});
  startFromWaitList();
}

// Stops a download but leaves its temporary file, from which a later downloadFile resumes. A
// waiting item is simply taken off the list.
void DLConnection::pauseDownloadFile(const std::string& path, const std::string& url) {
  if (containTaskWithFilePath(path, url, marrDownloadItem_)) {
    // The stored param has to be fetched before the entry is removed, because the requests were
    // made with it and are cancelled by an equal value.
    DLItem item{path, url, getParamWithFilePath(path, url, marrDownloadItem_)};
    removeTaskWithFilePath(path, url, marrDownloadItem_);
    // The download may be in either phase, so both kinds of request are cancelled. The item is off
    // the running list by now, and a late callback for it is ignored.
    httpDownload_->cancelRequest(requestParam(kSizeQuery, item));
    httpDownload_->cancelRequest(requestParam(kTransfer, item));
    transfers_.erase(path);
    dropWriter(path);
    startFromWaitList();
  } else {
    removeTaskWithFilePath(path, url, marrWaitItem_);
    dropWriter(path);
  }
}

void DLConnection::cancelDownloadFile(const std::string& path, const std::string& url) {
  pauseDownloadFile(path, url);
  // Dropping the write queue waited for a write in progress, so nothing
  // writes the file again after this.
  pf::files::remove(tempPath(path));
}

uint32_t DLConnection::fileDownloadStatusWith(const std::string& path, const std::string& url) const {
  // After the transfer ends, the writer remains until the last write is reported. Counting it as
  // running keeps downloadFile from starting the path again in the meantime.
  if (containTaskWithFilePath(path, url, marrDownloadItem_) || writers_.count(path)) return kStatusRunning;
  if (containTaskWithFilePath(path, url, marrWaitItem_)) return kStatusWaiting;
  return kStatusNone;
}

uint32_t DLConnection::fileSizeOf(const std::string& path) {
  const std::string temp = tempPath(path);
  // While a temporary file exists, the total comes from it, and 0 means not known. Without one,
  // the size is that of the file at the path itself, capped at the 32-bit maximum.
  if (pf::files::exists(temp)) {
    auto progress = SaveFileDataOperation::progressOf(path);
    return progress ? progress->total : 0;
  }
  auto size = pf::files::size(path);
  if (!size) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(*size, std::numeric_limits<uint32_t>::max()));
}

uint32_t DLConnection::receivedSizeOf(const std::string& path) {
  auto size = pf::files::size(tempPath(path));
  // A temporary file of 1004 bytes holds 1000 received bytes; one shorter than the stored total
  // counts as empty, which also keeps the subtraction from wrapping.
  if (!size || *size < kTrailerSize) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(*size - kTrailerSize, std::numeric_limits<uint32_t>::max()));
}

Json DLConnection::getParamWithFilePath(const std::string& path, const std::string& url,
                                        const std::vector<DLItem>& items) {
  for (const auto& item : items) {
    if (sameItem(item, path, url)) return item.param;
  }
  return nullptr;
}

bool DLConnection::containTaskWithFilePath(const std::string& path, const std::string& url,
                                           const std::vector<DLItem>& items) {
  return std::any_of(items.begin(), items.end(), [&](const DLItem& item) { return sameItem(item, path, url); });
}

bool DLConnection::removeTaskWithFilePath(const std::string& path, const std::string& url, std::vector<DLItem>& items) {
  auto it = std::find_if(items.begin(), items.end(), [&](const DLItem& item) { return sameItem(item, path, url); });
  if (it == items.end()) return false;
  items.erase(it);
  return true;
}

// Starts at most one item. Each removal from marrDownloadItem_ is followed by a call here, so one
// freed slot is refilled by one waiting item.
void DLConnection::startFromWaitList() {
  if (marrDownloadItem_.size() >= maxNumberOfDLConnection_ || marrWaitItem_.empty()) return;
  DLItem item = marrWaitItem_.front();
  marrWaitItem_.erase(marrWaitItem_.begin());
  marrDownloadItem_.push_back(item);
  if (auto d = delegate()) d->dlConnectionStatusChangedWithPath(*this, item.filepath, item.url, item.param);
  // Dropping a writer left for this path waits for its running write, so startItemRequest reads a
  // temporary file that nobody is changing.
  dropWriter(item.filepath);
  Writer writer;
  // A new id for each attempt lets saveFileDataOperationFinished tell results of this writer from
  // late ones of an earlier writer for the same path.
  writer.id = nextWriterId_++;
  writer.queue = pf::DispatchQueue::makeSerial("dl.write");
  writers_[item.filepath] = std::move(writer);
  startItemRequest(item);
}

void DLConnection::startItemRequest(const DLItem& item) {
  // Done here and not in the constructor, where weak_from_this is still empty.
  if (!httpDownload_->delegate()) httpDownload_->setDelegate(weak_from_this());
  auto progress = SaveFileDataOperation::progressOf(item.filepath);
  // A temporary file too short to hold the total, or holding more bytes than
  // its total, keeps nothing usable: start again with the size query, which
  // replaces it.
  if (!progress || (progress->total > 0 && progress->received > progress->total)) {
    // The phase is recorded before the request goes out, because callbacks whose type differs from
    // it are ignored.
    transfers_[item.filepath] = {kSizeQuery, 0};
    httpDownload_->requestWebDataWithRequest(pf::HttpRequest::head(item.url), requestParam(kSizeQuery, item), false,
                                             true);
    return;
  }
  // With a total of 1000, 400 received bytes lead to a request for "bytes=400-" and 1000 lead
  // straight to the final write. A total of 0 means the size is unknown, so the transfer is
  // requested whatever has been received.
  if (progress->total > 0 && progress->received == progress->total) {
    finishWithoutTransfer(item);
    return;
  }
  auto from = static_cast<uint32_t>(std::min<uint64_t>(progress->received, std::numeric_limits<uint32_t>::max()));
  pf::HttpRequest request = pf::HttpRequest::get(item.url);
  request.headers.emplace_back("RANGE", pf::format("bytes=%u-", from));
  request.timeoutSeconds = HTTPConnection::kRequestTimeout;
  request.download = true;
  transfers_[item.filepath] = {kTransfer, from};
  httpDownload_->requestWebDataWithRequest(std::move(request), requestParam(kTransfer, item), false, true);
}

void DLConnection::finishWithoutTransfer(const DLItem& item) {
  // Every byte is in the temporary file already (an earlier final move
  // failed, or a pause dropped the final write); a range from the end would
  // be refused, so only the final move is left to do.
  removeTaskWithFilePath(item.filepath, item.url, marrDownloadItem_);
  transfers_.erase(item.filepath);
  auto writer = writers_.find(item.filepath);
  if (writer != writers_.end()) {
    submit(item, writer->second, {}, true);
    writer->second.transferOver = true;
  }
  startFromWaitList();
}

// Travels with the request and comes back in its callbacks, which rebuild the item from it. It is
// also what cancelRequest is given, so it must be built from the same path, URL and param.
Json DLConnection::requestParam(int type, const DLItem& item) { return {{"type", type}, {"task", item.toJson()}}; }

bool DLConnection::isRunning(const DLItem& item) const {
  return containTaskWithFilePath(item.filepath, item.url, marrDownloadItem_);
}

void DLConnection::httpConnectReceiveResponseWithStatusCode(HTTPConnection&, int32_t statusCode,
                                                            const Json& allHeaderFields, const Json& param) {
  DLItem item = DLItem::fromJson(param.value("task", Json()));
  auto transfer = transfers_.find(item.filepath);
  // An answer counts only if the item still runs and is in the phase that asked; a late answer to
  // a size query is dropped once the transfer has begun.
  if (!isRunning(item) || transfer == transfers_.end() || transfer->second.type != param.value("type", 0)) return;
  if (transfer->second.type == kSizeQuery) {
    sizeQueryAnswered(item, statusCode, allHeaderFields);
  } else {
    transferAnswered(item, statusCode, allHeaderFields);
  }
}

void DLConnection::sizeQueryAnswered(const DLItem& item, int32_t status, const Json& fields) {
  if (status < 200 || status >= 300) {
    failRunning(item, pf::format("the size query was answered with HTTP status %d", status), true);
    return;
  }
  // A missing or unreadable Content-Length becomes 0, the mark for an unknown size, and the
  // download goes on.
  uint64_t total = parseUnsigned(headerField(fields, "Content-Length")).value_or(0);
  if (total > std::numeric_limits<uint32_t>::max()) {
    failRunning(item, "the file is larger than 4 GiB", true);
    return;
  }
  std::string trailer(kTrailerSize, '\0');
  // Lowest byte first: a total of 1000 is 0x3E8 and is stored as E8 03 00 00.
  for (size_t i = 0; i < kTrailerSize; ++i) trailer[i] = static_cast<char>((total >> (8 * i)) & 0xFF);
  // Replaces any earlier temporary file with one that holds the total and no data. That is what
  // makes the next startItemRequest choose the transfer instead of another size query.
  if (!pf::files::atomicWrite(tempPath(item.filepath), trailer)) {
    failRunning(item, "cannot write " + tempPath(item.filepath), true);
    return;
  }
  if (auto d = delegate())
    d->dlConnectionFileSize(*this, static_cast<uint32_t>(total), item.filepath, item.url, item.param);
  // The delegate may have paused or cancelled the download in the call above.
  if (isRunning(item)) startItemRequest(item);
}

void DLConnection::transferAnswered(const DLItem& item, int32_t status, const Json& fields) {
  Transfer& transfer = transfers_[item.filepath];
  if (status == 206) {
    auto start = rangeStart(headerField(fields, "Content-Range"));
    // Only a start that can be read and differs is an error; an answer without a usable
    // Content-Range is accepted as asked.
    if (start && *start != transfer.rangeFrom) {
      failRunning(item,
                  pf::format("asked for bytes from %u, the server sent them from %llu", transfer.rangeFrom,
                             static_cast<unsigned long long>(*start)),
                  true);
    }
    return;
  }
  if (status == 200) {
    // The server ignored the range and sends the whole file: start the
    // temporary file again rather than append the file to its own start.
    if (transfer.rangeFrom != 0) {
      pf::log(pf::format("the server ignored the range from %u; downloading %s from the start", transfer.rangeFrom,
                         item.url.c_str()));
      transfer.rangeFrom = 0;
      auto writer = writers_.find(item.filepath);
      // The restart is queued when the headers arrive, ahead of the body, and the serial queue
      // keeps that order.
      if (writer != writers_.end()) submit(item, writer->second, {}, false, true);
    }
    return;
  }
  failRunning(item, pf::format("the download was answered with HTTP status %d", status), true);
}

void DLConnection::httpConnectReceivePartData(HTTPConnection&, const std::string& data, const Json& param) {
  DLItem item = DLItem::fromJson(param.value("task", Json()));
  auto transfer = transfers_.find(item.filepath);
  if (!isRunning(item) || transfer == transfers_.end() || transfer->second.type != kTransfer ||
      param.value("type", 0) != kTransfer) {
    return;
  }
  auto writer = writers_.find(item.filepath);
  if (writer == writers_.end()) return;
  writer->second.buffer += data;
  // Data is not queued while a write is in flight. It gathers in the buffer and goes out as one
  // larger write when saveFileDataOperationFinished reports the current one.
  if (writer->second.inFlight == 0) submit(item, writer->second, std::move(writer->second.buffer), false);
}

void DLConnection::httpConnectFinish(HTTPConnection&, const std::optional<std::string>&, const Json& param) {
  DLItem item = DLItem::fromJson(param.value("task", Json()));
  auto transfer = transfers_.find(item.filepath);
  if (!isRunning(item) || transfer == transfers_.end() || transfer->second.type != kTransfer ||
      param.value("type", 0) != kTransfer) {
    return;  // the size query's own end: the transfer has taken over
  }
  auto writer = writers_.find(item.filepath);
  if (writer != writers_.end()) {
    // Submitted even if the buffer is empty or a write is in flight: this operation marks the end
    // of the file, and the serial queue runs it after the earlier ones.
    submit(item, writer->second, std::move(writer->second.buffer), true);
    writer->second.transferOver = true;
  }
  // The slot is freed before the last write is done, so the next download can start meanwhile; the
  // writer alone now stands for this one.
  removeTaskWithFilePath(item.filepath, item.url, marrDownloadItem_);
  transfers_.erase(item.filepath);
  startFromWaitList();
}

void DLConnection::httpConnectError(HTTPConnection&, const pf::HttpError& error, const Json& param) {
  DLItem item = DLItem::fromJson(param.value("task", Json()));
  auto transfer = transfers_.find(item.filepath);
  if (!isRunning(item) || transfer == transfers_.end() || transfer->second.type != param.value("type", 0)) return;
  // The request has ended by itself, so there is nothing to cancel.
  failRunning(item, error.message, false);
}

// Ends a running download with an error. The item must not refer into marrDownloadItem_, because
// its entry is erased here and the item is used afterwards.
void DLConnection::failRunning(const DLItem& item, const std::string& error, bool cancelRequest) {
  auto transfer = transfers_.find(item.filepath);
  if (cancelRequest && transfer != transfers_.end()) {
    httpDownload_->cancelRequest(requestParam(transfer->second.type, item));
  }
  removeTaskWithFilePath(item.filepath, item.url, marrDownloadItem_);
  transfers_.erase(item.filepath);
  auto writer = writers_.find(item.filepath);
  if (writer != writers_.end()) {
    // Bytes that arrived before the failure are good: write them, so the
    // next attempt resumes after them.
    if (!writer->second.buffer.empty()) submit(item, writer->second, std::move(writer->second.buffer), false);
    writer->second.transferOver = true;
    // With a write in flight, its result removes the writer later; with none, no result will come,
    // so it is removed now.
    if (writer->second.inFlight == 0) dropWriter(item.filepath);
  }
  startFromWaitList();
  if (auto d = delegate()) d->dlConnectionDownloadFailure(*this, error, item.filepath, item.url, item.param);
}

void DLConnection::submit(const DLItem& item, Writer& writer, std::string bytes, bool fileEnd, bool restart) {
  // Callers pass the buffer by std::move, which leaves it in an unspecified state; clearing it
  // keeps the same bytes from being taken for new data.
  writer.buffer.clear();
  auto op = std::make_shared<SaveFileDataOperation>(item.filepath, item.url, item.param, std::move(bytes), fileEnd);
  op->setRestart(restart);
  op->setQueueId(writer.id);
  op->setDelegate(weak_from_this());
  ++writer.inFlight;
  // Only the file work runs on the queue. The result is posted to the main run loop, so inFlight
  // and the maps are not changed from the queue's thread.
  writer.queue->async([op] {
    op->main();
    pf::RunLoop::main().post([op] {
      if (auto d = op->delegate().lock()) d->saveFileDataOperationFinished(op);
    });
  });
}

void DLConnection::dropWriter(const std::string& path) {
  auto it = writers_.find(path);
  if (it == writers_.end()) return;
  // Writes not yet begun are discarded. A result already posted finds no writer, or one with
  // another id, and is treated as late.
  it->second.queue->cancelPending();
  // Destroying the queue waits for a write in progress.
  writers_.erase(it);
}

void DLConnection::saveFileDataOperationFinished(const std::shared_ptr<SaveFileDataOperation>& op) {
  const std::string path = op->filePath();
  DLItem item{path, op->url(), op->param()};
  auto it = writers_.find(path);
  if (it == writers_.end() || it->second.id != op->queueId()) {
    // The download was paused or cancelled while this write ran; only a
    // completed file is still worth telling.
    if (op->fileEnd() && !op->failed()) {
      if (auto d = delegate()) d->dlConnectionFinishedWithPath(*this, path, item.url, item.param);
    }
    return;
  }
  Writer& writer = it->second;
  --writer.inFlight;
  if (op->failed()) {
    pf::log("[ERROR]" + op->error());
    if (isRunning(item)) {
      auto transfer = transfers_.find(path);
      if (transfer != transfers_.end()) httpDownload_->cancelRequest(requestParam(transfer->second.type, item));
      removeTaskWithFilePath(path, item.url, marrDownloadItem_);
      transfers_.erase(path);
    }
    // Later writes would follow a gap in the file, so the ones still pending are dropped together
    // with the writer.
    dropWriter(path);
    startFromWaitList();
    if (auto d = delegate()) d->dlConnectionDownloadFailure(*this, op->error(), path, item.url, item.param);
    return;
  }
  if (op->fileEnd()) {
    // The writer goes before the delegate is told, so the path no longer counts as running and the
    // delegate can start it again from the callback.
    dropWriter(path);
    if (auto d = delegate()) d->dlConnectionFinishedWithPath(*this, path, item.url, item.param);
    return;
  }
  // Copied because the delegate call below may erase the writer and leave the reference dangling.
  uint64_t id = writer.id;
  if (auto d = delegate()) d->dlConnectionReceivedSize(*this, op->finishedSize(), path, item.url, item.param);
  it = writers_.find(path);  // the delegate may have paused the download
  if (it == writers_.end() || it->second.id != id) return;
  if (!it->second.buffer.empty() && it->second.inFlight == 0) {
    submit(item, it->second, std::move(it->second.buffer), false);
  } else if (it->second.transferOver && it->second.inFlight == 0) {
    // Reached after a failed transfer, once its remaining bytes are written. After a normal end
    // the final write is still in flight here, so its writer stays.
    dropWriter(path);
  }
}
