#pragma once
// The name a server session carries (its application name), which the server
// keeps in plain ASCII only: other characters, and a ';', travel
// percent-encoded.

#include <QString>

namespace db {

// The name as the server keeps it, cut at a whole character to fit its 63 bytes.
QString EncodeClientName(const QString& name);
// The name as given, from what the server keeps.
QString DecodeClientName(const QString& stored);

}  // namespace db
