#pragma once
// The maker's contact data and the program's file description, as this build was configured
// (CMake cache values VELINOR_HOTLINE_MAIL, VELINOR_HOTLINE_WEB, VELINOR_FILE_DESCRIPTION).
#include <QString>

namespace BuildInfo {
// The hotline's bare mail address (a configured "mailto:" is dropped); may be empty.
QString HotlineMail();
// The maker's home page; may be empty.
QString HomePage();
// The program's file description.
QString FileDescription();
}  // namespace BuildInfo
