/*
 * Builds a fixed-size box of hand-placed widgets: a drawn picture, a title, four caption lines, a
 * read-only memo, a combo box and three buttons. The constructor makes and connects them, then
 * calls FormShow to fill the memo; ShowCredits later replaces that text. Both update buttons end
 * in a notice, and the combo box's index only decides which one the online button shows.
 * registerAboutWindow gives the form registry a factory that makes the window and centres it in
 * the MDI area.
 */
#include "core/ui/about_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace core {
namespace {

constexpr int kAboutHelpTopic = 10011;

// Plain UTF-8 bytes with Lithuanian letters, so they must be read with fromUtf8. Their order gives
// the numbers in the credits. With the heading the eight names make nine lines, which is what the
// memo's height is meant for.
const char *const kCreditModules[] = {"Didžioji knyga", "Pirkimai", "Pardavimai", "Atsargos",
                                      "Ilgalaikis turtas", "Gamyba", "Sutartys", "Pagalba"};

// A ledger book: the window's picture.
QPixmap aboutPicture() {
    QPixmap pm(72, 72);
    // A new pixmap holds undefined pixels and the book does not reach the edges, so without this
    // fill the surround could show rubbish.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x10, 0x30, 0x70), 2));
    p.setBrush(QColor(0x28, 0x5a, 0xb4));
    p.drawRoundedRect(QRectF(10, 6, 52, 60), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(18, 14, 36, 44));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    // Five ruled lines, at y 22, 29, 36, 43 and 50, inside the white page that spans y 14 to 58.
    for (int y = 22; y <= 50; y += 7) p.drawLine(22, y, 50, y);
    p.drawLine(38, 16, 38, 56);
    return pm;
}

// The parent owns the label, so a caller may drop the pointer, as the constructor does with the
// four caption lines. The geometry is in the parent's coordinates, as no layout places it.
QLabel *aboutLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

// A notice with one "OK" button, as the program's other "not available" texts.
void showAboutNotice(const QString &text) {
    prompter().message(MessageKind::Information, QStringLiteral("Dėmesio"), text);
}

}  // namespace

QString onlineUpdateUnavailableText() {
    return QStringLiteral("Atnaujinimas internetu šioje programos versijoje negalimas. "
                          "Programa atnaujinama įdiegiant naują jos versiją.");
}

QString remoteSupportUnavailableText() {
    return QStringLiteral("Nuotolinės pagalbos programos šioje sistemoje nėra.");
}

QString networkUpdateUnavailableText() {
    return QStringLiteral("Atnaujinimas iš lokalaus tinklo šioje programos versijoje negalimas. "
                          "Programa atnaujinama įdiegiant naują jos versiją.");
}

QStringList aboutMemoLines() {
    return {QStringLiteral("DOVALT Rozarera"), QString(), QStringLiteral("4.48.150615.32bit"), QString(),
            QStringLiteral("Linux versiją sukūrė Tarvel projektas.")};
}

QStringList aboutCreditLines() {
    QStringList lines{QStringLiteral("Modulius sukūrė:")};
    int n = 0;
    // The counter is raised before it is used, so the first line starts "    1. Didžioji knyga"
    // and the last is number 8.
    for (const char *module : kCreditModules)
        lines << QStringLiteral("    %1. %2 - Tarvel projektas").arg(++n).arg(QString::fromUtf8(module));
    return lines;
}

TfrmAbout::TfrmAbout(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Apie programą"));
    setProperty("helpContext", kAboutHelpTopic);
    // Closing deletes the window together with its child widgets, so no pointer to it may be used
    // after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(420, 368);

    Image1 = aboutLabel(this, "Image1", QString(), QRect(16, 16, 72, 72));
    Image1->setPixmap(aboutPicture());

    // The title drawn twice, silver under black, slightly offset.
    QFont titleFont(QStringLiteral("Times New Roman"), 20, QFont::Bold);
    const QString title = QStringLiteral("DOVALT - apskaita");
    lblTitleShadow = aboutLabel(this, "lblTitleShadow", title, QRect(106, 14, 300, 36));
    lblTitleShadow->setFont(titleFont);
    lblTitleShadow->setStyleSheet(QStringLiteral("color: silver;"));
    // Made after the shadow because a later sibling is stacked above an earlier one; it sits 2
    // pixels further left and up.
    lblTitle = aboutLabel(this, "lblTitle", title, QRect(104, 12, 300, 36));
    lblTitle->setFont(titleFont);

    const char *const lines[] = {"Integruota", "buhalterinės", "apskaitos", "programa"};
    QFont lineFont = font();
    lineFont.setItalic(true);
    int y = 52;
    int i = 0;
    // Each caption is 18 pixels below the one before, at y 52, 70, 88 and 106, named Label1 to
    // Label4. The last ends at 124, just above the memo at 130.
    for (const char *line : lines) {
        const QByteArray name = "Label" + QByteArray::number(++i);
        QLabel *l = aboutLabel(this, name.constData(), QString::fromUtf8(line), QRect(104, y, 200, 18));
        l->setFont(lineFont);
        y += 18;
    }

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Room for the nine lines of the credits.
    Memo1->setGeometry(16, 130, 388, 140);
    // The memo's background takes the window's colour, so that without a frame its text looks
    // printed on the window instead of standing in an edit field.
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    Memo1->setPalette(memoPalette);

    lblPrisijungimas = aboutLabel(this, "lblPrisijungimas", QStringLiteral("Prisijungimas"), QRect(16, 284, 90, 22));
    cbPrisijungimas = new QComboBox(this);
    cbPrisijungimas->setObjectName(QStringLiteral("cbPrisijungimas"));
    // The blank item is current at the start, as a combo box selects the first item added to an
    // empty list. btnAtnaujintiInternetuClick tests the indexes 1 and 2, so the order here
    // matters.
    cbPrisijungimas->addItems({QString(), QStringLiteral("Alternatyvus prisijungimas"),
                               QStringLiteral("Alternatyvus prisijungimas 2")});
    cbPrisijungimas->setGeometry(108, 284, 200, 22);

    OKButton = new QPushButton(QStringLiteral("Gerai"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(324, 282, 80, 26);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    btnAtnaujintiInternetu = new QPushButton(QStringLiteral("Atnaujinimas internetu"), this);
    btnAtnaujintiInternetu->setObjectName(QStringLiteral("btnAtnaujintiInternetu"));
    btnAtnaujintiInternetu->setGeometry(16, 324, 180, 28);
    connect(btnAtnaujintiInternetu, &QPushButton::clicked, this, [this] { btnAtnaujintiInternetuClick(); });

    btnAtnaujintiTinklu = new QPushButton(QStringLiteral("Atnaujinimas iš lokalaus tinklo"), this);
    btnAtnaujintiTinklu->setObjectName(QStringLiteral("btnAtnaujintiTinklu"));
    btnAtnaujintiTinklu->setGeometry(204, 324, 200, 28);
    connect(btnAtnaujintiTinklu, &QPushButton::clicked, this, [this] { btnAtnaujintiTinkluClick(); });

    auto *credits = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_I), this);
    credits->setContext(Qt::WidgetWithChildrenShortcut);
    connect(credits, &QShortcut::activated, this, [this] { ShowCredits(); });

    FormShow();
}

// The empty braces set every entry to false; a plain local array would hold undefined values.
std::array<bool, RecordActionCount> TfrmAbout::offeredActions() const {
    return std::array<bool, RecordActionCount>{};
}

void TfrmAbout::FormShow() { Memo1->setPlainText(aboutMemoLines().join(QLatin1Char('\n'))); }

void TfrmAbout::OKButtonClick() {
    // Inside the MDI area the sub-window closes and frees both.
    closeWithFrame(this);
}

void TfrmAbout::btnAtnaujintiInternetuClick() {
    const int item = cbPrisijungimas->currentIndex();
    // The blank item (0) and no selection (-1) both go on to the online update notice.
    if (item == 1 || item == 2) {
        DownloadAndStartTool(item);
        return;
    }
    showAboutNotice(onlineUpdateUnavailableText());
}

void TfrmAbout::DownloadAndStartTool(int) { showAboutNotice(remoteSupportUnavailableText()); }

void TfrmAbout::btnAtnaujintiTinkluClick() { showAboutNotice(networkUpdateUnavailableText()); }

void TfrmAbout::ShowCredits() { Memo1->setPlainText(aboutCreditLines().join(QLatin1Char('\n'))); }

void registerAboutWindow() {
    FormRegistry::instance().registerForm(
        QStringLiteral("TfrmAbout"), FormKind::F, [](const OpenRequest &, QMdiArea *area) -> QWidget * {
            auto *w = new TfrmAbout;
            // A fixed dialog-like box: no maximise, centred in the area.
            if (QMdiSubWindow *sub = showWindow(w, area,
                                                Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)) {
                // Half of the free space goes to each side: an area of 800 by 600 and a frame of
                // 430 by 400 give the position 185, 100. When the area is smaller than the frame
                // the difference is negative, and qMax keeps the top left corner, with the title
                // bar, in view.
                const QSize room = area->viewport()->size() - sub->size();
                sub->move(qMax(room.width() / 2, 0), qMax(room.height() / 2, 0));
            }
            return w;
        });
}

}  // namespace core
