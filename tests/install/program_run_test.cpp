// The product started as a user starts it: from a folder of its own that
// the user may not write, on a serial device the user may not open; and
// from a staged install (cmake --install into a temporary root), offscreen,
// with the demo sensor and a script that takes a snapshot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-program-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::permissions(root_, fs::perms::all);  // the ordinary user writes its snapshot here
    fs::create_directories(home());
    ASSERT_EQ(::chown(home().c_str(), OrdinaryUid(), OrdinaryGid()), 0);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_);
  }

  fs::path home() const { return root_ / "home"; }
  fs::path settings() const { return home() / ".config/M-OPT-QX-Vizoz/QX-Vizoz.ini"; }
  // A script: a snapshot at 1.5 s, then the close.
  fs::path SnapshotScript() {
    const fs::path script = root_ / "snapshot.script";
    std::ofstream(script) << "1.5 snapshot " << (root_ / "state.json").string() << "\n2.0 close\n";
    return script;
  }
  std::vector<std::string> Offscreen() const {
    return {"PATH=/usr/bin:/bin", "HOME=" + home().string(), "QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8"};
  }

  fs::path root_;
};

TEST_F(ProgramRun, FromAFolderTheUserMayNotWriteOnADeviceTheUserMayNotOpen) {
  // The program unpacked into a folder of its own, not the user's to write.
  const fs::path folder = root_ / "opt";
  fs::create_directories(folder);
  const fs::path program = folder / "M-OPT-QX-Vizoz";
  fs::copy_file(QX_PRODUCT, program);
  for (const char* name : {"M-OPT-QX-VuzidE316.uir", "qoro.bmp", "vantel.bmp"})
    fs::copy_file(fs::path(QX_PRODUCT).parent_path() / name, folder / name);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // A serial line that exists but is nobody's to open.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string device = ttyname(slave);
  ASSERT_EQ(fchmod(slave, 0), 0);

  std::vector<std::string> env = Offscreen();
  env.push_back("QX_COM1=" + device);
  const ChildResult r = RunChild({program.string(), "--script", SnapshotScript().string()}, env, true);
  close(master);
  close(slave);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Standard error names the device and the fix.
  EXPECT_NE(r.err.find("COM 1 (" + device + "): permission denied."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("sudo usermod -aG"), std::string::npos) << r.err;
  // So do the status fields (the main one and the connection panel's).
  const std::string state = ReadFile(root_ / "state.json");
  const std::string status = "No permission - sudo usermod -aG dialout $USER, then log in again";
  const auto first = state.find(status);
  ASSERT_NE(first, std::string::npos) << "no status text in the snapshot";
  EXPECT_NE(state.find(status, first + 1), std::string::npos) << "only one status field shows it";
  // The settings went to the user's configuration directory.
  EXPECT_TRUE(fs::exists(settings()));
  EXPECT_FALSE(fs::exists(folder / "QX-Vizoz.ini"));
}

class StagedInstall : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    const ChildResult r = RunChild({QX_CMAKE, "--install", QX_BUILD_DIR, "--prefix", "/usr"},
                                   {"PATH=/usr/bin:/bin", "DESTDIR=" + stage().string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  fs::path stage() const { return root_ / "stage"; }
  fs::path usr(const std::string& path) const { return stage() / "usr" / path; }
};

TEST_F(StagedInstall, LaysTheProgramOutAsDebianProgramsAre) {
  const std::string share = std::string("share/") + QX_SHARE_NAME + "/";
  for (const std::string& file :
       {std::string("bin/M-OPT-QX-Vizoz"), std::string("bin/qx-sensor-sim"), share + "M-OPT-QX-VuzidE316.uir",
        share + "qoro.bmp", share + "vantel.bmp", std::string("share/applications/org.mopt.qxvizoz.desktop"),
        std::string("share/icons/hicolor/scalable/apps/org.mopt.qxvizoz.svg"),
        std::string("share/metainfo/org.mopt.qxvizoz.metainfo.xml"),
        std::string("share/man/man1/M-OPT-QX-Vizoz.1.gz"), std::string("share/man/man1/qx-sensor-sim.1.gz"),
        std::string("share/doc/m-opt-qx-vizoz/copyright"), std::string("share/doc/m-opt-qx-vizoz/changelog.gz")})
    EXPECT_TRUE(fs::is_regular_file(usr(file))) << file;
  // Nothing but the two programs in bin/ (no tests, no benchmarks).
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(usr("bin"))) {
    ++programs;
    EXPECT_TRUE(entry.path().filename() == "M-OPT-QX-Vizoz" || entry.path().filename() == "qx-sensor-sim")
        << entry.path();
  }
  EXPECT_EQ(programs, 2);
  // The desktop entry and the metainfo pass their validators where these
  // are installed (package desktop-file-utils, appstream).
  for (const std::vector<std::string>& check :
       {std::vector<std::string>{"/usr/bin/desktop-file-validate", usr("share/applications/org.mopt.qxvizoz.desktop")},
        std::vector<std::string>{"/usr/bin/appstreamcli", "validate", "--no-net",
                                 usr("share/metainfo/org.mopt.qxvizoz.metainfo.xml")}}) {
    if (!fs::exists(check[0])) continue;
    const ChildResult r = RunChild(check, {"PATH=/usr/bin:/bin", "HOME=" + home().string()});
    EXPECT_EQ(r.exitCode, 0) << check[0] << ": " << r.out << r.err;
  }
}

TEST_F(StagedInstall, StartsOffscreenWithTheDemoSensorAndKeepsItsSettingsInTheConfigDirectory) {
  const ChildResult r = RunChild({usr("bin/M-OPT-QX-Vizoz").string(), "--demo", "--script", SnapshotScript().string()},
                                 Offscreen(), true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The panels came from share/ and the demo sensor answered.
  const std::string state = ReadFile(root_ / "state.json");
  EXPECT_NE(state.find("RS-232 CONNECTION"), std::string::npos);
  EXPECT_NE(state.find("M-OPT-QX-25"), std::string::npos) << "the sensor's identification is not shown";
  // The close wrote the settings into the user's configuration directory,
  // nothing beside the program.
  EXPECT_NE(ReadFile(settings()).find("[CONNECTION]"), std::string::npos);
  EXPECT_FALSE(fs::exists(usr("bin/QX-Vizoz.ini")));
}

TEST_F(StagedInstall, ListsThePortsWithTheChoicesOfTheSettingsFile) {
  fs::create_directories(settings().parent_path());
  std::ofstream(settings()) << "[CONNECTION]\r\nCOM Port = 2\r\n\r\n[COM DEVICES]\r\n"
                            << "COM2 = /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\r\n";
  const ChildResult r = RunChild({usr("bin/M-OPT-QX-Vizoz").string(), "--list-ports"},
                                 {"PATH=/usr/bin:/bin", "HOME=" + home().string(), "QX_COM3=/tmp/ttyQX"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("COM 2: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (chosen)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("COM 3: /tmp/ttyQX (QX_COM3)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("COM 1:"), std::string::npos) << r.out;
}

}  // namespace
