#pragma once
// A stand-in for xdg-open on PATH that records its arguments and exits with a chosen code: 3 is
// xdg-open's answer when it finds no program for the link or file.
#include "PathStub.h"

class XdgOpenStub : public PathStub {
public:
    explicit XdgOpenStub(int exitCode) : PathStub(QStringLiteral("xdg-open"), exitCode) {}
};
