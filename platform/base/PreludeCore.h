// The precompiled header of the two lower platform libraries: the Qt Core and standard headers
// most of their files share. Kept short on purpose: every translation unit loads it, and loading
// costs time in proportion to its size.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>
