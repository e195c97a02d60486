// The recording's file, and its copy to standard output.
#include "launcher/record_stream.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/clock.h"

namespace qx::cli {
namespace {

// How often the temporary file is looked at while recording.
constexpr double kCopyInterval = 0.2;

}  // namespace

// Each byte from 0x80 up becomes two UTF-8 bytes: 0xB5 gives 0xC0|2 = 0xC2, then 0x80|0x35 = 0xB5.
std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

// A named file gets no temporary directory, so start() does nothing for it. If mkdtemp fails,
// path_ stays empty and ready() is false.
RecordStream::RecordStream(const std::string& out) {
  if (!out.empty()) {
    path_ = out;
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "qx-record-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  tempDir_ = pattern;
  path_ = (std::filesystem::path(tempDir_) / "RECORD.DAT").string();
}

// Clearing the flag makes any callback already posted return without copying.
RecordStream::~RecordStream() {
  *copying_ = false;
  std::error_code ec;
  if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ec);
}

void RecordStream::start() {
  if (tempDir_.empty()) return;
  *copying_ = true;
  schedule();
}

void RecordStream::finish() {
  if (!*copying_) return;
  *copying_ = false;
  copyNew();
}

void RecordStream::schedule() {
  // The weak_ptr lets a posted callback see that the object is gone, since copying_ dies with it.
  // Each run posts the next one kCopyInterval later.
  std::weak_ptr<bool> alive = copying_;
  qx::clock::post(qx::clock::now() + kCopyInterval, [this, alive] {
    const auto copying = alive.lock();
    if (!copying || !*copying) return;
    copyNew();
    schedule();
  });
}

// Reading resumes at copied_, which counts file bytes and not the longer UTF-8 output, so the seek
// stays in step with the file. If the file is missing, nothing is copied.
void RecordStream::copyNew() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  in.seekg(static_cast<std::streamoff>(copied_));
  std::vector<char> buffer(4096);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    const std::string text = Latin1ToUtf8(std::string_view(buffer.data(), n));
    std::fwrite(text.data(), 1, text.size(), stdout);
    copied_ += n;
  }
  std::fflush(stdout);
}

}  // namespace qx::cli
