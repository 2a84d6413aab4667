// The colours a learner reads: the editor's two colour sets keep text readable (WCAG contrast of
// at least 4.5 : 1) on every background they put text on, the code view takes the set that
// suits the palette, and the main window keeps its light look under a dark desktop palette.
#include "CodeView.h"
#include "EditorColours.h"
#include "LightPalette.h"
#include "ProgramHighlighter.h"
#include "QuelmoU.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kText = 4.5;  // WCAG 2.1 AA, normal text

// A dark desktop palette as a dark theme gives it: dark windows and buttons, light text.
QPalette DarkPalette()
{
    QPalette dark(QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3d, 0x3d, 0x3d));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

// Sets the application's palette for a scope and puts the earlier one back.
class ApplicationPalette {
public:
    explicit ApplicationPalette(const QPalette& palette)
        : kept_(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~ApplicationPalette() { QApplication::setPalette(kept_); }

private:
    QPalette kept_;
};

TEST(EditorColoursTest, ContrastFollowsTheDefinition)
{
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x1a, 0x3f, 0x9e), QColor(0x3d, 0x3d, 0x3d), 1.16},  // the keyword colour on a dark field
        {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EditorColours::Contrast(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString() << " on "
                                                                       << c.b.name().toStdString();
}

TEST(EditorColoursTest, EveryTextColourIsReadableOnEveryBackgroundOfItsSet)
{
    for (const auto& [name, set] : {std::pair{"light", &EditorColours::Light()}, std::pair{"dark", &EditorColours::Dark()}}) {
        const std::pair<const char*, QColor> texts[] = {
            {"text", set->text},       {"keyword", set->keyword}, {"statement", set->statement},
            {"function", set->function}, {"number", set->number}, {"comment", set->comment},
            {"quoted", set->quoted},   {"procedure", set->procedure},
        };
        const std::pair<const char*, QColor> backgrounds[] = {
            {"background", set->background},
            {"caret line", set->caretLine},
            {"executing line", set->executingLine},
            {"block partner", set->partner},
        };
        for (const auto& [textName, text] : texts)
            for (const auto& [backgroundName, background] : backgrounds)
                EXPECT_GE(EditorColours::Contrast(text, background), kText)
                    << name << ": " << textName << " on " << backgroundName;
        EXPECT_GE(EditorColours::Contrast(set->gutterText, set->gutter), kText) << name << ": line numbers";
        EXPECT_GE(EditorColours::Contrast(set->gutterCurrent, set->gutter), kText) << name << ": cursor's line number";
        // Marks that are no text need 3 : 1 against what surrounds them: the gutter's marks
        // against the gutter, the underline against the text's background.
        const std::pair<const char*, QColor> gutterMarks[] = {
            {"error dot", set->errorDot},
            {"executing arrow", set->executingArrow},
        };
        for (const auto& [markName, mark] : gutterMarks)
            EXPECT_GE(EditorColours::Contrast(mark, set->gutter), 3.0) << name << ": " << markName << " in the gutter";
        EXPECT_GE(EditorColours::Contrast(set->errorUnderline, set->background), 3.0) << name << ": error underline";
    }
    // The light set keeps the look the editor has always had.
    EXPECT_EQ(EditorColours::Light().executingLine, QColor(0xff, 0xee, 0x99));
    EXPECT_EQ(EditorColours::Light().caretLine, QColor(0xee, 0xf1, 0xf8));
}

// The foreground of the first formatted range of a line, as the highlighter laid it out.
QColor KeywordColour(CodeView& view)
{
    const QList<QTextLayout::FormatRange> formats = view.document()->firstBlock().layout()->formats();
    return formats.isEmpty() ? QColor() : formats.first().format.foreground().color();
}

TEST(EditorColoursTest, TheCodeViewFollowsThePalette)
{
    // The desktop's palette reaches the view through its window (a change of the application's
    // palette does so only in a running event loop).
    QWidget window;
    auto* view = new CodeView(&window);
    new ProgramHighlighter(view->document());
    view->setPlainText(u"wiederhole 4\nende"_qs);
    window.show();
    EXPECT_EQ(&view->Colours(), &EditorColours::Light());
    EXPECT_EQ(KeywordColour(*view), EditorColours::Light().keyword);

    window.setPalette(DarkPalette());
    EXPECT_EQ(&view->Colours(), &EditorColours::Dark());
    EXPECT_EQ(view->palette().color(QPalette::Base), EditorColours::Dark().background);
    EXPECT_EQ(view->palette().color(QPalette::Text), EditorColours::Dark().text);
    EXPECT_EQ(KeywordColour(*view), EditorColours::Dark().keyword);

    window.setPalette(LightPalette());
    EXPECT_EQ(&view->Colours(), &EditorColours::Light());
    EXPECT_EQ(view->palette().color(QPalette::Base), EditorColours::Light().background);
    EXPECT_EQ(KeywordColour(*view), EditorColours::Light().keyword);

    // A view made under a dark application palette starts dark.
    const ApplicationPalette dark(DarkPalette());
    CodeView later;
    new ProgramHighlighter(later.document());
    later.setPlainText(u"lerne quadrat"_qs);
    later.show();
    EXPECT_EQ(&later.Colours(), &EditorColours::Dark());
    EXPECT_EQ(KeywordColour(later), EditorColours::Dark().keyword);
}

// The colour a control's caption is drawn in and the colour behind it.
struct Caption {
    QString control;
    QColor text;
    QColor background;
};

QColor BackgroundBehind(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    return {};
}

std::vector<Caption> Captions(const QWidget& window)
{
    std::vector<Caption> captions;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty())
            continue;
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w))
            captions.push_back({w->objectName(), w->palette().color(QPalette::Text), w->palette().color(QPalette::Base)});
        else if (qobject_cast<const QAbstractButton*>(w) && !w->inherits("QCheckBox"))
            captions.push_back({w->objectName(), w->palette().color(QPalette::ButtonText), w->palette().color(QPalette::Button)});
        else if (qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w) || w->inherits("QCheckBox"))
            captions.push_back({w->objectName(), w->palette().color(QPalette::WindowText), BackgroundBehind(w)});
    }
    return captions;
}

TEST(LightPaletteTest, IsTheDefaultLightLook)
{
    // The pinned palette is the one the window had under Qt's light default, so pinning it
    // changes no pixel there.
    const QPalette app = QApplication::palette();
    const QPalette light = LightPalette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                           QPalette::Button, QPalette::ButtonText, QPalette::Light, QPalette::Mid,
                                           QPalette::Dark, QPalette::Shadow, QPalette::Highlight})
        EXPECT_EQ(light.color(QPalette::Active, role), app.color(QPalette::Active, role)) << role;
}

// Captions whose colours are the window's own design and stay as they are, with the contrast
// that design gives them (teal on the status group's cream, red on a white list or a grey
// button); every other caption reaches 4.5 : 1.
const std::pair<const char*, double> kDesignedBelowText[] = {
    {"GroupBoxTurtleStatus", 3.96}, {"LabelTurtleWinkel", 3.96}, {"LabelTurtleSichtbar", 3.96},
    {"LabelTurtleStift", 3.96},     {"ComboBoxBeispiele", 3.99}, {"ButtonStart", 3.47},
};

double RequiredContrast(const QString& control)
{
    for (const auto& [name, ratio] : kDesignedBelowText)
        if (control == QLatin1String(name))
            return ratio;
    return kText;
}

TEST(LightPaletteTest, TheMainWindowKeepsItsCaptionsReadableUnderADarkPalette)
{
    TForm1 lightForm;
    lightForm.show();
    const std::vector<Caption> light = Captions(lightForm);
    ASSERT_GT(light.size(), 40u);

    const ApplicationPalette dark(DarkPalette());
    TForm1 darkForm;
    darkForm.show();
    const std::vector<Caption> underDark = Captions(darkForm);
    ASSERT_EQ(underDark.size(), light.size());
    for (std::size_t i = 0; i < light.size(); ++i) {
        const Caption& c = underDark[i];
        EXPECT_EQ(c.text, light[i].text) << c.control.toStdString();
        EXPECT_EQ(c.background, light[i].background) << c.control.toStdString();
        EXPECT_GE(EditorColours::Contrast(c.text, c.background), RequiredContrast(c.control))
            << c.control.toStdString() << ": " << c.text.name().toStdString() << " on "
            << c.background.name().toStdString();
    }
}

}  // namespace
