// What goes to the broker and how it is addressed: the measurement's JSON,
// the broker address, the [MQTT] section and where a password may come from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini.h"
#include "publish/broker_url.h"
#include "publish/measurement_json.h"
#include "publish/mqtt_settings.h"

namespace fs = std::filesystem;

namespace {

TEST(MeasurementJson, CarriesTheFrameAsReceived) {
  Measurement m;
  m.source = MeasurementSource::SensorFrame;
  m.utcMilliseconds = 1767225600123;  // 2026-01-01 00:00:00.123 UTC
  m.values.Mvalue = 1234;
  m.values.Ledge = 1000;
  m.values.Redge = 1468;
  m.values.edcnt = 2;
  m.values.umValue = 4000000000u;  // a 32-bit value stays whole
  const struct {
    std::optional<bool> ok;
    const char* text;
  } cases[] = {{true, "true"}, {false, "false"}, {std::nullopt, "null"}};
  for (const auto& c : cases) {
    m.ok = c.ok;
    EXPECT_EQ(MeasurementJson(17, m, Latin1ToUtf8("QX-25 \"a\\b\" 5\xB5m\t")),
              std::string("{\"seq\":17,\"time\":\"2026-01-01T00:00:00.123Z\",\"mvalue\":1234,\"eleft\":1000,"
                          "\"eright\":1468,\"edges\":2,\"um\":4000000000,\"ok\":") +
                  c.text + ",\"sensor\":\"QX-25 \\\"a\\\\b\\\" 5\xC2\xB5m\\u0009\",\"source\":\"trigger\"}");
  }
}

TEST(MeasurementJson, TimeIsUtcWithMilliseconds) {
  EXPECT_EQ(IsoUtcMilliseconds(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(IsoUtcMilliseconds(951782400999), "2000-02-29T00:00:00.999Z");
  EXPECT_EQ(IsoUtcMilliseconds(-1), "1969-12-31T23:59:59.999Z");
}

TEST(BrokerUrl, TakesMqttAndMqttsAndNothingElse) {
  const struct {
    const char* url;
    bool valid;
    const char* host;
    int port;
    bool tls;
  } cases[] = {
      {"mqtt://127.0.0.1:1883", true, "127.0.0.1", 1883, false},
      {"mqtt://broker.plant", true, "broker.plant", 1883, false},
      {"mqtts://broker.plant", true, "broker.plant", 8883, true},
      {"mqtts://broker.plant:9000/", true, "broker.plant", 9000, true},
      {"mqtt://[::1]:1884", true, "::1", 1884, false},
      {"http://broker:1883", false, "", 0, false},
      {"mqtt://user:secret@broker:1883", false, "", 0, false},  // no credentials in an address
      {"mqtt://broker:0", false, "", 0, false},
      {"mqtt://broker:65536", false, "", 0, false},
      {"mqtt://broker:12x", false, "", 0, false},
      {"mqtt://broker/topic", false, "", 0, false},
      {"mqtt://", false, "", 0, false},
      {"mqtt://:1883", false, "", 0, false},
      {"mqtt://[::1", false, "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto url = ParseBrokerUrl(c.url);
    ASSERT_EQ(url.has_value(), c.valid);
    if (!url) continue;
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->tls, c.tls);
  }
}

class MqttSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-mqtt-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    ::unsetenv("QX_MQTT_PASSWORD");
  }
  void TearDown() override {
    ::unsetenv("QX_MQTT_PASSWORD");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

// A station that never published writes no [MQTT] section; one that did
// reads back what it wrote.
TEST_F(MqttSettingsFile, TheSectionIsWrittenOnlyWhenSetAndReadsBack) {
  const fs::path path = dir / "QX-Vizoz.ini";
  IniText ini = Ini_New(0);
  Ini_PutInt(ini, "CONNECTION", "COM Port", 2);
  WriteMqttSection(ini, MqttSettings{});
  ASSERT_EQ(Ini_WriteToFile(ini, path.c_str()), 0);
  Ini_Dispose(ini);
  EXPECT_EQ(Read(path).find("MQTT"), std::string::npos) << Read(path);

  MqttSettings set;
  set.publish = true;
  set.broker = "mqtts://broker.plant:8883";
  set.prefix = "plant/line4/gauge2";
  set.caFile = "/etc/ssl/plant-ca.pem";
  set.username = "line4";
  set.spoolCapBytes = 64ull << 20;
  ini = Ini_New(0);
  WriteMqttSection(ini, set);
  ASSERT_EQ(Ini_WriteToFile(ini, path.c_str()), 0);
  Ini_Dispose(ini);
  EXPECT_EQ(Read(path).find("assword"), std::string::npos) << "the password is never written";
  ini = Ini_New(0);
  ASSERT_EQ(Ini_ReadFromFile(ini, path.c_str()), 0);
  MqttSettings back;
  ReadMqttSection(ini, &back);
  Ini_Dispose(ini);
  EXPECT_EQ(back, set);
}

// The environment first; a file only when no one else can read it.
TEST_F(MqttSettingsFile, PasswordComesFromTheEnvironmentOrAnOwnerOnlyFile) {
  const fs::path path = dir / "station.conf";
  std::ofstream(path) << "[MQTT]\nPassword = from-file\n";
  const struct {
    const char* env;
    mode_t mode;
    std::optional<std::string> password;
    bool refused;
  } cases[] = {
      {nullptr, 0600, "from-file", false},
      {nullptr, 0400, "from-file", false},
      {nullptr, 0640, std::nullopt, true},
      {nullptr, 0604, std::nullopt, true},
      {"from-env", 0644, "from-env", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    if (c.env) ::setenv("QX_MQTT_PASSWORD", c.env, 1);
    ::chmod(path.c_str(), c.mode);
    std::string error;
    EXPECT_EQ(MqttPassword(path.string(), &error), c.password);
    EXPECT_EQ(!error.empty(), c.refused) << error;
    EXPECT_EQ(error.find("from-file"), std::string::npos) << "the password is never shown";
  }
  ::unsetenv("QX_MQTT_PASSWORD");
  std::string error;
  EXPECT_EQ(MqttPassword({}, &error), std::nullopt);
  EXPECT_EQ(MqttPassword((dir / "absent").string(), &error), std::nullopt);
}

TEST(TopicPrefix, NamesTheHostAndThePort) {
  const std::string prefix = DefaultTopicPrefix(3);
  EXPECT_EQ(prefix.rfind("qxvizoz/", 0), 0u);
  EXPECT_TRUE(prefix.ends_with("/COM3")) << prefix;
  EXPECT_EQ(prefix.find_first_of("+#"), std::string::npos);
  EXPECT_EQ(std::count(prefix.begin(), prefix.end(), '/'), 2);
}

}  // namespace
