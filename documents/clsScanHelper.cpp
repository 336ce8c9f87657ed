// The scanning object's sources: SANE is loaded when the object is made and closed when it ends;
// without a device scanning counts as not available.
#include "documents/clsScanHelper.h"

#include "documents/ScannerChoice.h"
#include "documents/frmScanDialog.h"
#include "platform/base/XdgPaths.h"
#include "platform/widgets/SaneSession.h"
#include "platform/widgets/clsCommon.h"

#include <QFileInfo>

#include <cmath>

namespace {
// The device a scan uses: the one chosen last when SANE still knows it, else the first.
int DefaultDevice(const std::vector<SaneSession::Device>& devices) {
    const QString chosen = ScannerChoice::Last();
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (!chosen.isEmpty() && devices[i].name == chosen) return int(i);
    return devices.empty() ? -1 : 0;
}
}  // namespace

clsScanHelper::clsScanHelper() {
    const QString folder = XdgPaths::ConfigHome() + QStringLiteral("/PFU/ScanSnap/");
    m_scanConfigPath = folder + QStringLiteral("PfuSsMon32.cfg");
    if (!QFileInfo(m_scanConfigPath).isFile()) m_scanConfigPath = folder + QStringLiteral("PfuSsMon30.cfg");
    auto sane = std::make_unique<SaneSession>();
    if (sane->IsOpen() && !sane->Devices().empty()) {
        m_sane = std::move(sane);
        m_twain = true;
    }
}

clsScanHelper::~clsScanHelper() = default;

long clsScanHelper::TwainSources(QStringList& sources) {
    sources = QStringList{QString()};
    if (!m_twain) return 0;
    const QString version = QString::number(m_sane->VersionMajor()) + QLatin1Char('.') + QString::number(m_sane->VersionMinor());
    for (const SaneSession::Device& d : m_sane->Devices())
        sources << d.vendor + QChar(0) + d.type + QChar(0) + d.model + QChar(0) + version;
    return long(sources.size() - 1);
}

QString clsScanHelper::TwainCurrentSource() {
    if (!m_twain) return QString();
    const auto devices = m_sane->Devices();
    const int i = DefaultDevice(devices);
    if (i < 0 || !m_sane->OpenDevice(devices[std::size_t(i)].name)) return QString();
    m_sane->CloseDevice();
    return devices[std::size_t(i)].model + QLatin1Char(' ') + QString::number(m_sane->VersionMajor()) + QLatin1Char('.') +
           QString::number(m_sane->VersionMinor());
}

bool clsScanHelper::SingleToFix32(float value, Fix32& out) {
    const double v = double(value);
    if (!(v < 32768.0 && v >= -32768.0)) return false;
    out.Whole = int16_t(std::trunc(v));
    // The low 16 bits of the value in 65536ths, rounded half to even.
    const auto scaled = static_cast<long long>(std::nearbyint(v * 65536.0));
    out.Frac = uint16_t(static_cast<unsigned long long>(scaled) & 0xFFFFu);
    return true;
}

float clsScanHelper::Fix32ToSingle(const Fix32& value) { return float(value.Whole) + float(value.Frac) / 65536.0f; }
