// The checker: every error of a faulty program at its line and column, in German, before
// anything runs; suggestions for misspelt names; blocks and argument counts.
#include "ProgramSupport.h"
#include "ProgramWords.h"

namespace {

QStringList Errors(const QString& source)
{
    return CheckProgram(source, &BuiltInFigures()).errors;
}

const char* const kKoch =
    "lerne koch n l\n"
    "  wenn n <= 0\n"
    "    Move l\n"
    "  sonst\n"
    "    koch n-1 l/3\n"
    "  ende\n"
    "ende\n";

TEST(Checker, ReportsEachFaultWithLineColumnAndGermanMessage)
{
    const struct {
        const char* source;
        const char* error;
    } kCases[] = {
        {"koch 4 300 5\n", "Zeile 8, Spalte 1: »koch« erwartet 2 Werte, bekommt 3: »4«, »300«, »5«."},
        {"kosh 4 300\n", "Zeile 8, Spalte 1: Unbekannter Befehl »kosh« – meinten Sie »koch«?"},
        {"Mvoe 10\n", "Zeile 8, Spalte 1: Unbekannter Befehl »Mvoe« – meinten Sie »Move«?"},
        {"Move 10 20\n", "Zeile 8, Spalte 1: »Move« erwartet 1 Wert, bekommt 2: »10«, »20«."},
        {"MoveTo 10\n", "Zeile 8, Spalte 1: »MoveTo« erwartet 2 Werte, bekommt 1: »10«."},
        {"Move wurzl(2)\n", "Zeile 8, Spalte 6: Unbekannte Funktion »wurzl« – meinten Sie »wurzel«?"},
        {"Move wurzel(2; 3)\n", "Zeile 8, Spalte 6: »wurzel« erwartet 1 Wert, bekommt 2: »2«, »3«."},
        {"Move (1 + 2\n", "Zeile 8, Spalte 12: Hier fehlt »)«."},
        {"Move 1 +\n", "Zeile 8, Spalte 9: Hier fehlt ein Wert."},
        {"Move 3 $\n", "Zeile 8, Spalte 8: Unerwartetes Zeichen »$«."},
        {"sonst\n", "Zeile 8, Spalte 1: »sonst« ohne passendes »wenn«."},
        {"ende\n", "Zeile 8, Spalte 1: »ende« ohne offenen Block."},
        {"wiederhole 3\n  Move 1\n", "Zeile 8, Spalte 1: »wiederhole« ohne »ende«."},
        {"wenn\nende\n", "Zeile 8, Spalte 5: Nach »wenn« fehlt die Bedingung."},
        {"setze x 3\n", "Zeile 8, Spalte 9: Nach »x« fehlt »=«."},
        {"rückgabe 3\n", "Zeile 8, Spalte 1: »rückgabe« steht nur in einer Prozedur."},
        {"lerne koch a\nende\n", "Zeile 8, Spalte 7: Die Prozedur »koch« gibt es schon (Zeile 1)."},
        {"lerne Move a\nende\n", "Zeile 8, Spalte 7: »Move« ist ein Wort der Sprache und kann keine Prozedur benennen."},
        {"lerne f a a\nende\n", "Zeile 8, Spalte 11: Der Parameter »a« steht zweimal da."},
        {"wenn 1\n  lerne g\n  ende\nende\n", "Zeile 9, Spalte 3: »lerne« steht nur außerhalb von Prozeduren und Blöcken."},
        {"Move wurzel\n", "Zeile 8, Spalte 6: Nach »wurzel« fehlt »(«."},
        {"wurzel(2)\n", "Zeile 8, Spalte 1: »wurzel« ist eine Funktion und steht nur in Ausdrücken, z. B. »Move l / wurzel(2)«."},
        {"Move koch(1; 2)\n", "Zeile 8, Spalte 6: »koch« liefert keinen Wert (es fehlt »rückgabe«)."},
        {"Stiftfarbe rto\n", "Zeile 8, Spalte 12: Unbekannte Farbe »rto« – meinten Sie »rot«? Bekannte Farben: schwarz, weiß, grau, silber, "
         "rot, dunkelrot, orange, gelb, grün, lindgrün, oliv, blau, marineblau, aqua, türkis, lila; oder drei Werte "
         "0–255, z. B. »Stiftfarbe 0 128 255«."},
        {"Stiftfarbe 1 2\n", "Zeile 8, Spalte 1: »Stiftfarbe« erwartet einen Farbnamen oder 3 Werte, bekommt 2: »1«, »2«."},
        {"Beispiel Koch-Kurfe 3 300 45\n", "Zeile 8, Spalte 10: Unbekannte Figur »Koch-Kurfe« – meinten Sie »Koch-Kurve«?"},
        {"Beispiel Koch-Kurve 3 300\n", "Zeile 8, Spalte 1: »Beispiel« erwartet 3 Werte, bekommt 2: »3«, »300«."},
        {"Move 1e5\n", "Zeile 8, Spalte 7: Unbekannter Name »e5« – Zahlen ohne Exponent schreiben: »100000« statt »1e5«."},
        {"Move 5 und\n", "Zeile 8, Spalte 11: Hier fehlt ein Wert."},
        {"für i 1 bis 3\nende\n", "Zeile 8, Spalte 7: Hier fehlt »von« und der erste Wert, etwa »für i von 1 bis 10«."},
        {"für i von 1\nende\n", "Zeile 8, Spalte 12: Hier fehlt »bis« und der letzte Wert, etwa »für i von 1 bis 10«."},
        {"für von 1 bis 3\nende\n", "Zeile 8, Spalte 5: Nach »für« fehlt der Name der Variablen, etwa »für i von 1 bis 10«."},
        {"für i von 1 bis 3 schritt 0\nende\n", "Zeile 8, Spalte 27: Mit dem Schritt 0 käme die Schleife nie an ihr Ende."},
        {"für i von 1 bis 3\n", "Zeile 8, Spalte 1: »für« ohne »ende«."},
        {"wenn 1\nsonst\nsonst wenn 2\nende\n", "Zeile 10, Spalte 1: »sonst wenn« ohne passendes »wenn«."},
        {"wiederhole 2\nsonst wenn 1\nende\n", "Zeile 9, Spalte 1: »sonst wenn« ohne passendes »wenn«."},
        {"wenn 1\nsonst wenn\nende\n", "Zeile 9, Spalte 11: Nach »sonst wenn« fehlt die Bedingung."},
        {"Move \"zehn\"\n", "Zeile 8, Spalte 6: Ein Text in Anführungszeichen steht nur nach »schreibe« und »Text«."},
        {"schreibe \"offen\n", "Zeile 8, Spalte 10: Der Text ab hier endet nicht: es fehlt das zweite »\"«."},
        {"Move 2 ^\n", "Zeile 8, Spalte 9: Hier fehlt ein Wert."},
        {"zufallsstart\n", "Zeile 8, Spalte 13: Nach »zufallsstart« fehlt der Startwert."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        const QStringList errors = Errors(QString::fromUtf8(kKoch) + QString::fromUtf8(c.source));
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(errors.front().toStdString(), c.error);
    }
}

TEST(Checker, ListsEveryErrorInLineOrderAndRunsNothing)
{
    const QString source = QStringLiteral(
        "Move 10\n"
        "Trun 90\n"       // 2: unknown command
        "wenn x > 1\n"    // 3: unknown name; the block still counts
        "  Move 1 2\n"    // 4: count
        "ende\n"
        "lerne f n\n"     // 6: never closed
        "  Move n\n");
    const QStringList errors = Errors(source);
    ASSERT_EQ(errors.size(), 4) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Zeile 2, Spalte 1: Unbekannter Befehl »Trun« – meinten Sie »Turn«?")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Zeile 3, Spalte 6: Unbekannter Name »x«")));
    EXPECT_TRUE(errors[2].startsWith(QStringLiteral("Zeile 4, Spalte 3: »Move« erwartet 1 Wert, bekommt 2: »1«, »2«.")));
    EXPECT_EQ(errors[3], QStringLiteral("Zeile 6, Spalte 1: »lerne« ohne »ende«."));

    // Nothing ran: the checker has no turtle, and a failed check gives no program to run.
    Board board;
    EXPECT_EQ(board.t.MoveCount(), 0u);
}

// Faulty lines can leave the first pass, which notes the procedures, with another idea of the
// blocks than the check has: a procedure it did not note is an error, not a look-up past the end
// (found by the fuzzer; the sanitizer build reports the look-up).
TEST(Checker, AProcedureAfterFaultyBlockLinesIsAnErrorNotAFault)
{
    const QStringList errors = Errors(QStringLiteral("lerne\nende .\nlerne d\nende\n"));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.join(u'\n').contains(QStringLiteral("Zeile 3, Spalte 7: Die Prozedur »d« lässt sich wegen der Fehler davor nicht festlegen.")))
        << errors.join(u'\n').toStdString();
}

TEST(Checker, AcceptsWordsInAnyCaseUmlautsCommasAndCallsBeforeTheirProcedure)
{
    const QStringList errors = Errors(QStringLiteral(
        "QUADRAT 10,5\n"
        "LERNE Quadrat Länge\n"
        "  WIEDERHOLE 4\n"
        "    move LÄNGE\n"
        "    tUrN 90\n"
        "  Ende\n"
        "ENDE\n"
        "Stiftfarbe Grün   # Farbnamen auch groß\n"
        "Text  # kein Kommentar, sondern Text\n"
        "Kreis 5 GEFÜLLT\n"
        "Beispiel koch-kurve 1 10 45\n"
        "Ru\u0308ckgabe1 = 3\n"));  // a name with a decomposed umlaut: an unknown command
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Zeile 12, Spalte 1: Unbekannter Befehl")));
}

TEST(Checker, BoundsExpressionNestingAndSourceSize)
{
    const QString deep = QStringLiteral("Move ") + QString(200, u'(') + u'1' + QString(200, u')') + u'\n';
    const QStringList errors = Errors(deep);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(QStringLiteral("zu tief verschachtelt"))) << errors.front().toStdString();

    const QString minus = QStringLiteral("Move ") + QString(5000, u'-') + u'1' + u'\n';
    EXPECT_TRUE(Errors(minus).front().contains(QStringLiteral("zu tief verschachtelt")));

    // A long flat expression is no nesting.
    QString flat = QStringLiteral("Move 0");
    for (int i = 0; i < 20000; ++i)
        flat += QStringLiteral("+1");
    EXPECT_TRUE(Errors(flat).isEmpty());

    // The limit counts the text's bytes in UTF-8: exactly 1 MiB is a program, one byte more is not,
    // also where letters take two bytes each.
    const QString tooLong = QStringLiteral("Zeile 1, Spalte 1: Das Programm ist länger als 1 MiB.");
    const auto sized = [](qsizetype bytes, QChar filler, qsizetype fillerBytes) {
        const QString head = QStringLiteral("Move 1\n#");
        QString text = head + QString((bytes - head.size()) / fillerBytes, filler);
        text += QString((bytes - head.size()) % fillerBytes, u'#');
        return text;
    };
    for (const auto& [filler, fillerBytes] : {std::pair{QChar(u'#'), 1}, std::pair{QChar(u'ä'), 2}}) {
        SCOPED_TRACE(fillerBytes);
        const QString exact = sized(kMaxProgramBytes, filler, fillerBytes);
        ASSERT_EQ(exact.toUtf8().size(), kMaxProgramBytes);
        EXPECT_EQ(Errors(exact), QStringList());
        const QString over = sized(kMaxProgramBytes + 1, filler, fillerBytes);
        ASSERT_EQ(over.toUtf8().size(), kMaxProgramBytes + 1);
        EXPECT_EQ(Errors(over), QStringList{tooLong});
    }
}

// A number too large for the evaluation is quoted by its first digits and its length, not whole.
TEST(Checker, ATooLargeNumberIsQuotedShort)
{
    const QStringList errors = Errors(QStringLiteral("Move 7") + QString(4999, u'0') + u'\n');
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front(), QStringLiteral("Zeile 1, Spalte 6: Die Zahl »70000000000000000000… (5000 Ziffern)« ist zu groß."));
}

// Only the first 100 errors get a suggestion for a misspelt name: each compares the name with
// every name of the program, so that many faulty lines of a long program stay cheap to check.
TEST(Checker, OnlyTheFirstHundredErrorsGetASuggestion)
{
    QString source;
    for (int i = 0; i < 150; ++i)
        source += i % 2 == 0 ? QStringLiteral("Mvoe 1\n") : QStringLiteral("Move wurzl(4)\n");
    const QStringList errors = Errors(source);
    ASSERT_EQ(errors.size(), 150);
    for (qsizetype i = 0; i < errors.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errors[i].contains(QStringLiteral(" – meinten Sie ")), i < 100) << errors[i].toStdString();
    }
}

TEST(Checker, WordTableNamesEveryWordOnceWithAnExample)
{
    // No word without a row, and no row without a spelling: an empty text is no word (a comment
    // or an empty line starts with none).
    ASSERT_EQ(ProgramWords().size(), kWordCount);
    EXPECT_EQ(FindWord(QString()), std::nullopt);
    EXPECT_EQ(FindWord(QStringLiteral("")), std::nullopt);
    QStringList seen;
    for (std::size_t k = 0; k < ProgramWords().size(); ++k) {
        const WordInfo& w = ProgramWords()[k];
        const QString spelling = QString::fromUtf16(w.spelling);
        EXPECT_EQ(static_cast<std::size_t>(w.word), k);
        EXPECT_FALSE(spelling.isEmpty()) << k;
        EXPECT_FALSE(QString::fromUtf16(w.meaning).isEmpty()) << k;
        EXPECT_EQ(FindWord(spelling), w.word) << spelling.toStdString();
        EXPECT_FALSE(seen.contains(NameKey(spelling))) << spelling.toStdString();
        seen << NameKey(spelling);
        // Each example is a line the checker takes (inside a procedure for rückgabe and stopp).
        const QString example = QString::fromUtf16(w.example);
        if (w.kind != WordKind::Keyword || w.word == Word::Setze) {
            const std::optional<Word> head = FindWord(example.section(u' ', 0, 0));
            const bool opensBlock = head == Word::Wenn || head == Word::Wiederhole || head == Word::Solange;
            const QString source = QStringLiteral("lerne t l x w\n  setze a = 1\n  ") + example +
                                   (opensBlock ? QStringLiteral("\n  ende") : QString()) + QStringLiteral("\nende\n");
            EXPECT_TRUE(Errors(source).isEmpty()) << example.toStdString() << ": " << Errors(source).join(u'\n').toStdString();
        }
    }
}

}  // namespace
