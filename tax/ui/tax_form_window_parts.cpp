#include "tax/ui/tax_form_window_parts.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/widgets/period_keys.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

namespace tax {

QString TaxFormOutputFolder(const QString &typed) {
    const QString folder = typed.trimmed();
    if (folder.isEmpty() || !QDir(folder).exists()) {
        core::ShowErrorByCode(42);
        return QString();
    }
    return core::AddTrailingBackslash(folder);
}

bool HandOverTaxForm(const TaxFormFiles &files, bool direct, const QString &settingsSection) {
    core::ShowErrorByCode(0, files.message);
    if (files.status != TaxFormFiles::Status::Written) return false;
    if (direct) return true;
    if (core::prompter().ask(core::catalogueCaption(),
                             QStringLiteral("Ar atidaryti suformuotą bylą su Abbyy FormFiller 2.0 programa ?")) !=
        core::Answer::Yes)
        return true;
    const ini::IniFile pdb(core::session().pdbPath);
    QString message;
    if (!StartFormFiller(pdb.readString(settingsSection, QStringLiteral("FormFiller"), QLatin1String(kFormFillerProgram)),
                         files.target, &message))
        core::ShowErrorByCode(0, message);
    return true;
}

void SaveTaxFormCsv(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        core::ShowErrorByCode(core::kMsgFileNotWritten, path);
        return;
    }
    f.close();
    core::ShowErrorByCode(41, path);
}

bool PeriodEditEvent(QLineEdit *edit, QEvent *e, QString *start, QString *end) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->text() == u"+") {
        QChar key = u'+';
        core::PickPeriodOnKey(edit, &key);
        return key.isNull();
    }
    if (e->type() == QEvent::FocusOut && !edit->text().trimmed().isEmpty()) {
        QString text = edit->text();
        core::NormalizePeriodEdit(&text, start, end);
        edit->setText(text);
    }
    return false;
}

void FilledDateEvent(QLineEdit *edit, QEvent *e) {
    if (e->type() == QEvent::FocusOut && !edit->text().trimmed().isEmpty())
        edit->setText(core::NormalizeDateText(edit->text()));
}

}  // namespace tax
