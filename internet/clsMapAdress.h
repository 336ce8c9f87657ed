#pragma once
// Shows the current address on a web map (or the way to it from a home address), looks its
// person up in a telephone directory, or asks a geocoding service for its coordinates. One
// object per call; without an address the options wizard opens, and the object lives on as the
// wizard's owner until the wizard closes.
#include "platform/base/ArgDict.h"
#include "platform/storage/Adresse.h"
#include "wizard/IAssistentOwner.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class frmTLAssistent;

class clsMapAdress : public QObject, public IAssistentOwner {
    Q_OBJECT
public:
    using AdressePtr = std::shared_ptr<::Adresse>;
    enum Kind { KindNone = 0, KindMap = 1, KindTel = 2, KindGeo = 3 };

    clsMapAdress();
    ~clsMapAdress() override;

    // Program functions 30050 and 30060: a new object runs Go and goes when Go returns, unless
    // an options wizard keeps it.
    static long Open(long progID, ArgDictPtr& args);

    // Keys of args (may be null): "Function" ("Map", "Tel", "Geo"), "Adresse" and "Start"
    // (address objects). Always 0.
    long Go(long progID, const ArgDictPtr& args);

    // The coordinates of an address as longitude, "|" and latitude (decimal comma), or empty.
    // With asText no message appears; otherwise the result is shown and the return is empty.
    // active tells whether the internet connection counted as active.
    QString GeoPosition(const AdressePtr& adresse, bool asText, bool& active);

    // ---- options (loaded at every call)
    long ProgID = 0;
    long FunctionKind = KindNone;
    long MapProvider = 2;
    QString MapApp;
    bool Routing = false;
    long RouteType = 1;
    long Zoom = 16;
    long Typ = 3;
    long TelProvider = 2;
    QString TelApp;
    long Coding = 1;

    void LoadMapOptions();
    void SaveMapOptions();
    // The open options wizard, or null.
    frmTLAssistent* OptionsWizard() const { return m_wizard; }

    // The address text for a request: street, "," and place (cut at its first comma, or with
    // postcodeOnly before the first blank at or after its fifth character), encoded.
    QString AddressText(const ::Adresse* adresse, bool postcodeOnly, bool utf8) const;
    QString EncodeForURL(const QString& text) const;

private:
    void ShowMap(const ::Adresse* start, const ::Adresse* ziel);
    void TelSearch(const ::Adresse* adresse);
    // Opens the filled template: an http or https address through the URL opener, any other
    // template as a program call whose words are filled one by one.
    void OpenTemplate(const QString& templ, const QMap<int, QString>& values);
    void ShowMapOptions();

    void Options_AssInitialize();
    void Options_LoadPage(long page, QString& titel, QString& hilfe);
    void MapOptions_Change(long page, long index);
    void Options_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr);
    void Options_SaveResults(long page);
    void Options_Ready();
    void Options_AssTerminate();

    QPointer<frmTLAssistent> m_wizard;
    // Made by Open: the object deletes itself when its wizard closes.
    bool m_selfOwned = false;
    bool m_deleting = false;
};
