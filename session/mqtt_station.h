// The [MQTT] settings of this station as read from the settings file and
// written back to it; the PUBLISH toggle starts the publisher with them.
#pragma once

#include "publish/mqtt_settings.h"

MqttSettings& StationMqttSettings();
