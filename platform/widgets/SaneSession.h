#pragma once
// Scanners through SANE, loaded at run time as the start-up check loads it: a machine without
// libsane has no session and offers no scanning. One session runs from sane_init to sane_exit;
// it opens one device at a time, sets options by name and reads pages.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class SaneSession {
public:
    struct Device {
        QString name, vendor, model, type;
    };
    // One page as the device delivers it, frames joined: width and height in pixels, depth 1, 8
    // or 16 per sample, 1 (grey or lineart) or 3 (RGB) samples per pixel, rows of bytesPerLine.
    struct Page {
        int width = 0, height = 0, depth = 0, channels = 0, bytesPerLine = 0;
        QByteArray data;
    };
    enum class ReadResult { Good, Cancelled, Failed };

    // The library's name for the loader ("sane", version 1); tests name a missing one.
    static QString& LibraryName();

    // The library can be loaded (checked once per name; no device is looked for).
    static bool LibraryPresent();

    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    // Loaded and initialised.
    bool IsOpen() const { return m_open; }
    int VersionMajor() const { return m_major; }
    int VersionMinor() const { return m_minor; }
    // The devices SANE finds (local and network ones); empty when closed.
    std::vector<Device> Devices();
    // The device open now (its name); empty when none.
    QString CurrentDevice() const { return m_device; }

    // One device at a time; false when it cannot be opened.
    bool OpenDevice(const QString& name);
    void CloseDevice();
    bool DeviceOpen() const { return m_handle != nullptr; }
    // Options by name. A number goes to the option's nearest allowed value (fixed-point options
    // get it as a fixed-point number); false when the device has no such option or refuses.
    bool SetNumber(const QString& option, double value);
    // The value a numeric option holds now (the device may have rounded what it was given).
    bool Number(const QString& option, double& value);
    bool SetText(const QString& option, const QString& value);
    // The upper bound of a numeric option's range.
    bool Maximum(const QString& option, double& value);
    // The texts a text option allows.
    QStringList Choices(const QString& option);

    // Reads one page (sane_start to the end of its last frame); status gets what went wrong, as
    // a German sentence for the user. Blocking: callers run it on a worker thread. Cancel may
    // come from another thread.
    ReadResult ReadPage(Page& page, QString& status);
    // ReadPage on a worker thread while the event loop turns; returns once the page is read.
    // What the read throws stays on the worker: a lack of memory fails the page with a German
    // status, any other error fails it too and goes to the error reporter. The device is then
    // stopped, ready for the next page.
    ReadResult ReadPageWaiting(Page& page, QString& status);
    void Cancel();

private:
    struct Api;
    // Drops a page whose read failed with an exception: the device stops, status tells why.
    void Abandon(Page& page, QString& status, const QString& why) noexcept;
    int OptionIndex(const QString& option);

    std::unique_ptr<Api> m_api;
    bool m_open = false;
    int m_major = 0, m_minor = 0;
    void* m_handle = nullptr;
    QString m_device;
    std::atomic<bool> m_cancelled{false};
};
