// A pseudo-terminal reachable under a chosen path: openpty(), raw mode, a
// symbolic link from the path to the slave device.  The slave stays open so
// the master keeps working while no client is attached.
#pragma once

#include <string>

namespace qxsim::tool {

class PtyLink {
 public:
  explicit PtyLink(std::string linkPath) : link_(std::move(linkPath)) {}
  ~PtyLink() { close(); }
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  // Creates the pty and the link at `baud`; false with `error` set.
  bool open(long baud, std::string& error);
  // Closes both ends and removes the link (if it is still ours).
  void close();
  bool isOpen() const { return master_ >= 0; }
  int masterFd() const { return master_; }
  // The baud rate the client set on its end (0 if unknown).
  long lineBaud() const;

 private:
  std::string link_;
  std::string slaveName_;
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace qxsim::tool
