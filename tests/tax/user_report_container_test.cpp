// The print container of the user reports: the header slots from the
// report, one print row per printed row in the slots 19 to 26, and a
// stored form drawn as a page description.
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/page_description.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "support/page_canvas.h"
#include "tax/userreports/user_report_container.h"
#include "tax/userreports/user_report_outputs.h"
#include "tax_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace ur = tax::userreports;
using namespace printforms;

// Registers the report container, feeds it a small three-row report and checks the result at two
// levels. The first test calls prepare and reads header slots and row pairs directly. The second
// saves a form into the data folder, loads it through Create and compares the drawn page with an
// expected dump. Both need the registration made in SetUp, because CreateContainer finds the
// container by document type. The helper below adds one text element for a slot, with a
// placeholder such as #60 that must not show up in the dump.
Element *text(Element &parent, int slot, int left, int top, int width) {
    Element *e = parent.Naujas(KindText, slot);
    e->left = left;
    e->top = top;
    e->width = width;
    e->height = 18;
    e->text = QStringLiteral("#") + QString::number(slot);
    return e;
}

class VartContainer : public taxtest::TaxFixture {
protected:
    // The company name goes into the shared settings, not into the report, so slot 2 can be filled
    // even when prepare gets no report.
    void SetUp() override {
        TaxFixture::SetUp();
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        ur::registerVartContainer();
    }
    // Registrations are global and outlive the test object, so they are dropped here, before the
    // base fixture goes.
    void TearDown() override {
        ClearRegistrations();
        TaxFixture::TearDown();
    }
    static ur::UserReport report() {
        ur::UserReport r;
        r.params.periodText = QStringLiteral("2024.01.01-2024.01.31");
        r.params.periodStart = QStringLiteral("2024.01.01");
        r.params.periodEnd = QStringLiteral("2024.01.31");
        r.params.departments.filter = true;
        // The filter is on and both ends of the range are 2, which is the single department
        // expected in slot 29.
        r.params.departments.from = r.params.departments.to = 2;
        r.caption = QStringLiteral("Pajamos");
        r.labels.departmentLabel = QStringLiteral("Padalinys:  2  Parduotuvė");
        r.labels.projectCode = QStringLiteral("5");
        r.labels.projectName = QStringLiteral("Statyba");
        // Sets Suma[0] and Suma[4] alone, so the three amounts between them stay empty and must
        // come out as empty slots 23 to 25. The text is read as UTF-8 because it holds Lithuanian
        // letters.
        const auto add = [&r](const char *eiNr, const char *kodas, const char *text, const QString &s1,
                              const QString &s5, const char *style) {
            ur::UserReportRow row;
            row.EiNr = QString::fromLatin1(eiNr);
            row.Kodas = QString::fromLatin1(kodas);
            row.Pavadinimas = QString::fromUtf8(text);
            row.Suma[0] = s1;
            row.Suma[4] = s5;
            row.SpPoz = QString::fromLatin1(style);
            r.rows << row;
        };
        add("1", "P1", "Pardavimai", QStringLiteral("1300.00"), QString(), "");
        add("2", "", "Paslėpta", QStringLiteral("5.00"), QString(), "N");
        add("3", "S", "Iš viso", QStringLiteral("2800.00"), QStringLiteral("1500.00"), "R");
        return r;
    }
};

TEST_F(VartContainer, HeaderSlotsAndOneRowPerPrintedRow) {
    const ur::UserReport r = report();
    std::unique_ptr<Container> c = CreateContainer(ur::kUserReportDocumentType);
    ASSERT_TRUE(c);
    c->prepare(1, &r);
    EXPECT_EQ(c->slot(1), QStringLiteral("2024.01.01-2024.01.31"));
    EXPECT_EQ(c->slot(15), QStringLiteral("2024.01.01"));
    EXPECT_EQ(c->slot(16), QStringLiteral("2024.01.31"));
    // Checked for being filled, without fixing its value.
    EXPECT_FALSE(c->slot(17).isEmpty());
    EXPECT_EQ(c->slot(29), QStringLiteral("2"));
    EXPECT_EQ(c->slot(30), QStringLiteral("Padalinys:  2  Parduotuvė"));
    EXPECT_EQ(c->slot(60), QStringLiteral("Pajamos"));
    EXPECT_EQ(c->slot(61), QStringLiteral("5"));
    EXPECT_EQ(c->slot(62), QStringLiteral("Statyba"));
    EXPECT_EQ(c->slot(63), QString());
    EXPECT_EQ(c->slot(2), QStringLiteral("UAB Bandymas"));
    // The hidden row is not printed; the bold one is, like the others.
    ASSERT_EQ(c->rows().count(), 2);
    // Index 1 is the report's third row, since the row with style N was dropped. The ASSERT above
    // keeps this access in range.
    const TEilute &sum = c->rows().at(1);
    QStringList pairs;
    // The list keeps the order in which the row holds its pairs, so the comparison covers order
    // too: 21 comes before 19 and 20. Suma[k] lands in slot 22 + k, which puts Suma[4] = 1500.00
    // into slot 26.
    for (const auto &[slot, value] : sum.pairs()) pairs << QStringLiteral("%1=%2").arg(slot).arg(value);
    EXPECT_EQ(pairs, (QStringList{"0=", "21=Iš viso", "19=S", "20=3", "22=2800.00", "23=", "24=", "25=", "26=1500.00"}));
    // Without a single department there is no department in slots 29 and 30.
    ur::UserReport range = report();
    // The parameters still say department 2 to 2; clearing the label alone must empty both slots.
    range.labels.departmentLabel.clear();
    std::unique_ptr<Container> c2 = CreateContainer(ur::kUserReportDocumentType);
    c2->prepare(1, &range);
    EXPECT_EQ(c2->slot(29), QString());
    EXPECT_EQ(c2->slot(30), QString());
    // From the form list, without a report: the company only.
    std::unique_ptr<Container> none = CreateContainer(ur::kUserReportDocumentType);
    // A null report is valid input: prepare must leave the rows empty and still take the company
    // from the settings.
    none->prepare(1, nullptr);
    EXPECT_EQ(none->rows().count(), 0);
    EXPECT_EQ(none->slot(2), QStringLiteral("UAB Bandymas"));
}

TEST_F(VartContainer, AStoredFormDrawsTheHeaderAndThePrintedRows) {
    Form form;
    form.type = ur::kUserReportDocumentType;
    // Type and number must match those given to AddFormHeader and Create below, or the stored form
    // is not the one loaded.
    form.number = 1;
    Element *head = form.addBand(BandDocumentHeader);
    head->height = 60;
    text(*head, 60, 0, 0, 400);
    text(*head, 1, 0, 20, 400);
    text(*head, 30, 0, 40, 400);
    Element *rows = form.addBand(BandRows);
    rows->height = 20;
    // Slots 19 and 23 to 25 get no element, so the codes P1 and S do not reach the page although
    // the container fills them.
    text(*rows, 20, 0, 0, 40);
    text(*rows, 21, 50, 0, 200);
    text(*rows, 22, 260, 0, 100);
    // Report row 1 has no Suma5, and the dump has no line for it: an empty slot draws nothing.
    text(*rows, 26, 370, 0, 100);
    form.Islyginti();
    AddFormHeader(dataFolder(), ur::kUserReportDocumentType, 1, QStringLiteral("Forma"));
    SaveForm(dataFolder(), form);

    const ur::UserReport r = report();
    std::unique_ptr<Container> c = CreateContainer(ur::kUserReportDocumentType);
    ASSERT_TRUE(c->Create(dataFolder(), ur::kUserReportDocumentType, 1, 1, &r));
    core::PageDescription pages;
    // The canvas draws into pages, so pages is declared first and destroyed after it.
    testsupport::TextPageCanvas canvas(pages);
    PageTarget target;
    target.canvas = &canvas;
    // With this page size a form unit becomes about 2.04 page units: left 50 is drawn 102 to the
    // right of the margin at 83, giving 185, and a row height of 20 moves the next row from 203 to
    // 244. Widths in the dump follow the text, 10 per character, not the element's width.
    target.pageWidth = 1700;
    target.pageHeight = 2400;
    ASSERT_EQ(c->pageCount(), 1);
    // The page is opened by the caller; PrintPage adds its text to it, and the dump shows a single
    // page 1.
    pages.beginPage();
    c->PrintPage(target, 1);
    // The header, then rows 1 and 3 (the hidden row 2 left out), each row's
    // number, text, Suma1 and Suma5 at their elements.
    EXPECT_EQ(pages.dump(), QString::fromUtf8("page 1\n"
                                              "text 83,81 70x12 \"\" 0 \"Pajamos\"\n"
                                              "text 83,122 210x12 \"\" 0 \"2024.01.01-2024.01.31\"\n"
                                              "text 83,162 250x12 \"\" 0 \"Padalinys:  2  Parduotuvė\"\n"
                                              "text 83,203 10x12 \"\" 0 \"1\"\n"
                                              "text 185,203 100x12 \"\" 0 \"Pardavimai\"\n"
                                              "text 613,203 70x12 \"\" 0 \"1300.00\"\n"
                                              "text 83,244 10x12 \"\" 0 \"3\"\n"
                                              "text 185,244 70x12 \"\" 0 \"Iš viso\"\n"
                                              "text 613,244 70x12 \"\" 0 \"2800.00\"\n"
                                              "text 837,244 70x12 \"\" 0 \"1500.00\"\n"));
}

}  // namespace
