/*
 * Shows the databases' location in a label that follows the server's state. The constructor
 * subscribes to the offline signal and shows the current state once; later changes arrive through
 * the signal, and Zeigen sets text and tooltip together.
 */
#include "shell/DatenOrtPanel.h"

#include "platform/base/QtEdge.h"

#include "core/TLStart.h"
#include "platform/storage/DatenOrt.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbServerZustand.h"
#include "platform/storage/PgStorage.h"

#include <QDir>

DatenOrtPanel::DatenOrtPanel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("DatenOrt"));
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The setting's text stays plain text, whatever it holds.
    setTextFormat(Qt::PlainText);
    DbServerZustand& zustand = DbServerZustand::Instanz();
    // With the panel as context object, Qt drops the connection when the panel is destroyed, so
    // the lambda cannot run on a dead panel.
    connect(&zustand, &DbServerZustand::OfflineGeaendert, this, QtEdge::Slot("DatenOrtPanel", "OfflineGeaendert", [this](bool offline) { Zeigen(offline); }));
    // Connecting delivers nothing by itself, so a state reached earlier is fetched here.
    Zeigen(zustand.Offline());
}

QString DatenOrtPanel::Text() {
    // The application's data folder, as the placeholder «APPDATADIR» names it.
    const QString lokal = TLStart::WorkDir.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("Daten")) : TLStart::WorkDir;
    return DatenOrt::Text(DbServer::Verbindung(), QDir::toNativeSeparators(lokal));
}

QString DatenOrtPanel::OfflineText() { return Text() + QStringLiteral(" – offline"); }

void DatenOrtPanel::Zeigen(bool offline) {
    setText(offline ? OfflineText() : Text());
    // Back online, the empty string removes the tooltip.
    setToolTip(offline ? PgStorage::VerbindungUnterbrochen() + QStringLiteral(" Sie wird selbsttätig wiederhergestellt.") : QString());
}
