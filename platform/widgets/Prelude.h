// The precompiled header of every target above the two lower platform libraries: theirs, and
// the widget headers most files share and the few the code uses without naming them. Kept short
// on purpose: every translation unit loads it, and loading costs time in proportion to its size.
#pragma once

#include "platform/base/PreludeCore.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>
