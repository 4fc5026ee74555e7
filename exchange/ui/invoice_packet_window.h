// The sales XML invoice packet (TfEksportPardXML), opened from the sales
// invoice list: the period ('+' the period picker), the send date, sender
// code, packet number, route ('+' the routes), delivery date and packing
// type, the folder of the files; "Atrinkti" lists the invoices (each ticked,
// the count beside), "Formuoti" writes the ticked ones.
#pragma once

#include "exchange/exports/invoice_packet.h"
#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfEksportPardXML : public ImportWindow {
    Q_OBJECT
public:
    TfEksportPardXML(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportPardXML() override;

    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *sendDateEdit() const { return EditData; }
    QLineEdit *senderEdit() const { return EditSiuntejas; }
    QLineEdit *packetNumberEdit() const { return EditSiuntNr; }
    QLineEdit *routeEdit() const { return EditMarsrutas; }
    QLineEdit *deliveryDateEdit() const { return Edit2; }
    QLineEdit *packingTypeEdit() const { return EditPakTipas; }
    QLineEdit *folderEdit() const { return EditKatalogas; }
    QLineEdit *countEdit() const { return Edit1; }
    QTableWidget *grid() const { return SMDBGrid1; }
    QPushButton *selectButton() const { return Button1; }
    QPushButton *formButton() const { return Button2; }
    const QList<InvoicePacketRow> &rows() const { return rows_; }

    void Button1Click();
    void Button2Click();

    QString recordFormName() const override { return QStringLiteral("TfEksportPardXML"); }

    // The folder chooser (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFolder;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void FakturosFormuotiChange(int row);
    void showCount();

    QString from_, to_;
    bool formed_ = false;
    QList<InvoicePacketRow> rows_;
    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *EditData = nullptr;
    QLineEdit *EditSiuntejas = nullptr;
    QLineEdit *EditSiuntNr = nullptr;
    QLineEdit *EditMarsrutas = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *EditPakTipas = nullptr;
    QLineEdit *EditKatalogas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QTableWidget *SMDBGrid1 = nullptr;
    QLineEdit *Edit1 = nullptr;
};

void registerInvoicePacketWindow(core::FormRegistry &registry);

}  // namespace exchange
