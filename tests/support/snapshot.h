// Reading the window snapshot an operator script writes (JSON): the whole
// file and one control of one panel, for tests that run the program as a
// child and look at what it showed.
#pragma once

#include <QJsonObject>
#include <QString>

#include <filesystem>

QJsonObject ReadSnapshot(const std::filesystem::path& file);
// The control `number` of the panel whose script name is `panel`; empty
// when there is none.
QJsonObject Control(const QJsonObject& snapshot, const QString& panel, int number);
