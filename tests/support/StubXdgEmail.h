#pragma once
// A stand-in for xdg-email on PATH that records its arguments and exits with a chosen code.
#include "PathStub.h"

class StubXdgEmail : public PathStub {
public:
    explicit StubXdgEmail(int exitCode = 0) : PathStub(QStringLiteral("xdg-email"), exitCode) {}
};
