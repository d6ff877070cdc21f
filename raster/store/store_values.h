#pragma once
// How the store's queries carry days and coordinates.
#include <QDate>
#include <cmath>
#include <string>

// A day as the dialect's date text: "yyyyMMdd" and midnight.
inline std::string DayText(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString() + "000000"; }

// Coordinates travel with three decimals.
inline double Three(double v) { return std::round(v * 1000.0) / 1000.0; }
