// The hints in the checker's messages for a learner who writes another language's words or
// signs, and the warnings about a program that runs but hardly does what was meant.
#include "ProgramHints.h"
#include "ProgramSupport.h"

#include <QDir>

#include <cmath>

namespace {

CheckResult Check(const QString& source)
{
    return CheckProgram(source, &BuiltInFigures());
}

TEST(Hints, NameOurWordOrSignForTheirs)
{
    // The program's last line is the faulty one; the message names what to write instead.
    const struct {
        const char* source;
        const char* message;  // a part of the first error
    } kCases[] = {
        // Logo and English commands, with the values written after them.
        {"fd 10", "Zeile 1, Spalte 1: Unbekannter Befehl »fd« – auf Deutsch heißt das »Move«, z. B. »Move 10«."},
        {"FORWARD 50", "»FORWARD« – auf Deutsch heißt das »Move«, z. B. »Move 50«."},
        {"rt 90", "»rt« – auf Deutsch heißt das »Turn« mit negativem Wert, z. B. »Turn -90«."},
        {"Right -45", "»Turn« mit negativem Wert, z. B. »Turn 45«."},
        {"setze x = 1\nbk x+1", "Zeile 2, Spalte 1: Unbekannter Befehl »bk« – auf Deutsch heißt das »Move« mit negativem Wert, z. B. »Move -(x+1)«."},
        {"back", "»Move« mit negativem Wert, z. B. »Move -100«."},
        {"lt 45", "»Turn«, z. B. »Turn 45«."},
        {"pu", "Unbekannter Befehl »pu« – auf Deutsch heißt das »PenUp«."},
        {"pd", "Unbekannter Befehl »pd« – auf Deutsch heißt das »PenDown«."},
        {"setxy 10 20", "»MoveTo«, z. B. »MoveTo 10 20«."},
        {"seth 90", "»TurnTo«, z. B. »TurnTo 90«."},
        {"setheading 0", "»TurnTo«, z. B. »TurnTo 0«."},
        {"repeat 4", "»repeat« – auf Deutsch heißt das »wiederhole«, z. B. »wiederhole 4«."},
        {"to koch n", "»to« – auf Deutsch heißt das »lerne«, z. B. »lerne koch n«."},
        {"end", "Unbekannter Befehl »end« – auf Deutsch heißt das »ende«."},
        {"print 3", "»schreibe«, z. B. »schreibe 3«."},
        {"make x 10", "»setze«, z. B. »setze a = 10«."},
        {"setpencolor red", "»Stiftfarbe«, z. B. »Stiftfarbe rot«."},
        {"make \"x 10", "Spalte 1: Unbekannter Befehl »make« – auf Deutsch heißt das »setze«, z. B. »setze a = 10«."},
        {"if 1 == 1", "»if« – auf Deutsch heißt das »wenn«, z. B. »wenn 1 = 1«."},
        {"else", "»else« – auf Deutsch heißt das »sonst«."},
        {"stop", "»stopp«."},
        {"output 3", "»rückgabe«, z. B. »rückgabe 3«."},
        {"for i = 1 to 10", "»für«, z. B. »für i von 1 bis 10«."},
        {"Move random(6)", "Spalte 6: Unbekannte Funktion »random« – auf Deutsch heißt das »zufall«, z. B. »zufall(1; 6)«."},
        {"Move sqrt(2)", "»wurzel«, z. B. »wurzel(2)«."},
        {"Move 10 rt 90", "Spalte 9: Unbekannter Name »rt« – auf Deutsch heißt das »Turn« mit negativem Wert, z. B. »Turn -90«; "
                          "jeder Befehl steht in einer eigenen Zeile."},
        {"wenn 1 > 0 and 2 > 1\nende", "Unerwartetes »and« – auf Deutsch heißt das »und«, z. B. »wenn n > 0 und l > 1«."},
        // Logo's :n and a block's colon or brackets.
        {"to koch :n", "Spalte 9: Unerwartetes Zeichen »:« – Parameter und Variablen schreibt man ohne Doppelpunkt: »lerne koch n«."},
        {"lerne koch :n\nende", "ohne Doppelpunkt: »lerne koch n«."},
        {"setze n = 1\nMove :n", "ohne Doppelpunkt: »Move n«."},
        {"if 1 == 1:", "Spalte 10: Unerwartetes Zeichen »:« – ein Block beginnt ohne Doppelpunkt, seine Zeilen folgen darunter "
                       "bis »ende«: »wenn 1 = 1«."},
        {"repeat 4 [fd 100 rt 90]", "Unerwartetes Zeichen »[« – ein Block steht nicht in Klammern: Nach »wiederhole 4« folgen "
                                    "seine Befehle in eigenen Zeilen, danach »ende«."},
        // Comparisons.
        {"wenn 1 == 1\nende", "Spalte 9: Hier fehlt ein Wert vor »=« – verglichen wird mit einem »=«, nicht mit »==«."},
        {"wenn 1 => 0\nende", "Hier fehlt ein Wert vor »>« – geschrieben wird »>=«."},
        {"wenn 1 != 2\nende", "Unerwartetes Zeichen »!« – ungleich heißt »<>«."},
        {"wenn 1 > 0 && 2 > 1\nende", "Unerwartetes Zeichen »&« – beide Bedingungen verbindet »und«."},
        {"Move 7 % 2", "Unerwartetes Zeichen »%« – der Rest der Division heißt »mod«, z. B. »n mod 2«."},
        // Numbers with an exponent.
        {"Move 1e5", "Unbekannter Name »e5« – Zahlen ohne Exponent schreiben: »100000« statt »1e5«."},
        {"Move 2,5E-3", "Unbekannter Name »E« – Zahlen ohne Exponent schreiben: »0,0025« statt »2,5E-3«."},
        {"Move 1.5e3 + 1", "»1500« statt »1.5e3«."},
        {"Move 1e300", "Unbekannter Name »e300« – Zahlen ohne Exponent schreiben."},
        // Typographic dashes and quotes.
        {"Move 10 – 5", "Unerwartetes Zeichen »–« – das sieht aus wie ein Minus, ist aber ein typografischer Strich; das Minus ist "
                        "der einfache Bindestrich »-«: »Move 10 - 5«."},
        {"Turn —90", "typografischer Strich; das Minus ist der einfache Bindestrich »-«: »Turn -90«."},
        {"Move −1", "typografischer Strich"},
        {"Text „Hallo“\nMove „3“", "Zeile 2, Spalte 6: Unerwartetes Zeichen »„« – das ist ein typografisches Anführungszeichen; "
                                  "geschrieben wird das gerade »\"«."},
        {"Move ‚3‘", "geschrieben wird das gerade »'« (ein Text steht zwischen »\"«)."},
        {"Move »3«", "Unerwartetes Zeichen »»« – das ist ein typografisches Anführungszeichen"},
        // Commas between values.
        {"Move min(10, 20)", "Spalte 12: Unerwartetes Zeichen »,« – Werte in Klammern trennt ein »;«: »Move min(10; 20)«."},
        {"MoveTo 10, 20", "Unerwartetes Zeichen »,« – Werte nach einem Befehl trennt ein Leerzeichen: »MoveTo 10 20«."},
        {"MoveTo 10,20", "»MoveTo« erwartet 2 Werte, bekommt 1: »10,20« – »10,20« ist eine Zahl mit Dezimalkomma; Werte trennt "
                         "nach einem Befehl ein Leerzeichen, in Klammern ein »;«."},
        {"MoveTo 10; 20", "Spalte 10: Unerwartetes »;« – Werte nach einem Befehl trennt ein Leerzeichen, »;« nur in Klammern: "
                          "»MoveTo 10 20«."},
        {"Move min(10,5)", "»min« erwartet 2 Werte, bekommt 1: »10,5« – »10,5« ist eine Zahl mit Dezimalkomma"},
        // The ways of writing `sonst wenn` that are not ours.
        {"wenn 1 > 0\nsonstwenn 1 > 2\nende", "Unbekannter Befehl »sonstwenn« – auf Deutsch heißt das »sonst wenn«, z. B. »sonst wenn 1 > 2«."},
        {"wenn 1 > 0\nelif 1 > 2\nende", "»sonst wenn«, z. B. »sonst wenn 1 > 2«."},
        {"wenn 1 > 0\nelse if 1 > 2\nende", "»else« – auf Deutsch heißt das »sonst wenn«, z. B. »sonst wenn 1 > 2«."},
        {"wenn 1 > 0\nsonst, wenn 1 > 2\nende", "Unerwartetes Zeichen »,« – geschrieben wird »sonst wenn« ohne Komma."},
        // An assignment without a word.
        {"x = 3", "Unbekannter Befehl »x« – eine Variable bekommt ihren Wert mit »setze«: »setze x = 3«."},
        {"setze x = 1\nx = x + 1", "»x« ist eine Variable, kein Befehl – eine Variable bekommt ihren Wert mit »setze«: »setze x = x + 1«."},
        // The values a count error read: a minus with a space before and none after starts one.
        {"lerne sierpinski n l\n  wenn n > 0\n    sierpinski n -1 l/2\n  ende\nende\nsierpinski 3 100",
         "Zeile 3, Spalte 5: »sierpinski« erwartet 2 Werte, bekommt 3: »n«, »-1«, »l/2« – ein »-« mit Leerzeichen davor und "
         "keinem danach beginnt einen neuen Wert; als Rechnung »n - 1«."},
        {"lerne p a b\n  rückgabe a\nende\nsetze x = p(1; 2; 3)", "»p« erwartet 2 Werte, bekommt 3: »1«, »2«, »3«."},
        {"Stiftfarbe 255 128 -0 0", "bekommt 4: »255«, »128«, »-0«, »0« – ein »-« mit Leerzeichen davor"},
        {"Füllfarbe 0; 0; 255", "Unerwartetes »;« – Werte nach einem Befehl trennt ein Leerzeichen, »;« nur in Klammern: »Füllfarbe 0 0 255«."},
        {"Kreis 5 6 gefüllt # zwei Radien", "»Kreis« erwartet 1 Wert, bekommt 2: »5«, »6«."},
        {"Move 1 2 3 4 5 6 7 8 9 10", "bekommt 10: »1«, »2«, »3«, »4«, »5«, »6«, »7«, »8«, …."},
        // Colours: ours for an English one, else the nearest, and all of them.
        {"Stiftfarbe red", "Unbekannte Farbe »red« – auf Deutsch heißt sie »rot«. Bekannte Farben: schwarz, weiß, grau,"},
        {"Füllfarbe gelp", "Unbekannte Farbe »gelp« – meinten Sie »gelb«? Bekannte Farben: "},
        {"Stiftfarbe pink", "Unbekannte Farbe »pink«. Bekannte Farben: schwarz, weiß, grau, silber, rot, dunkelrot, orange, gelb, "
                            "grün, lindgrün, oliv, blau, marineblau, aqua, türkis, lila; oder drei Werte 0–255, z. B. "
                            "»Stiftfarbe 0 128 255«."},
        // Variables belong to their procedure.
        {"setze größe = 10\nlerne q\n  Move größe\nende\nq", "Zeile 3, Spalte 8: Unbekannter Name »größe« – »größe« ist eine "
                                                             "Variable des Hauptprogramms; Variablen gehören zu ihrer Prozedur: "
                                                             "gib sie als Wert mit, als Parameter: »lerne q größe«."},
        {"lerne a n\n  setze tiefe = n\nende\nlerne b l\n  Move tiefe * l\nende\na 1\nb 2",
         "»tiefe« ist eine Variable von »a«; Variablen gehören zu ihrer Prozedur: gib sie als Wert mit, als Parameter: »lerne b l tiefe«."},
        {"lerne q seite\n  Move seite\nende\nMove seite", "Zeile 4, Spalte 6: Unbekannter Name »seite« – »seite« ist ein Parameter "
                                                          "von »q«; Variablen gehören zu ihrer Prozedur."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        const QStringList errors = Check(QString::fromUtf8(c.source)).errors;
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.front().contains(QString::fromUtf8(c.message))) << errors.front().toStdString();
    }
}

// Their words are compared in any case; a word of theirs that the program defines is its own.
TEST(Hints, TheirWordsInAnyCaseAndOnlyWhereTheyAreUnknown)
{
    for (const char* line : {"FD 10", "Fd 10", "fD 10"}) {
        SCOPED_TRACE(line);
        const QStringList errors = Check(QString::fromUtf8(line)).errors;
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.front().endsWith(QStringLiteral("– auf Deutsch heißt das »Move«, z. B. »Move 10«."))) << errors.front().toStdString();
    }
    EXPECT_EQ(Check(QStringLiteral("lerne fd l\n  Move l\nende\nfd 10\n")).errors, QStringList());
    // A word of ours needs no hint, however it is written; a misspelt one still gets its suggestion.
    EXPECT_EQ(Check(QStringLiteral("home\nmove 10\n")).errors, QStringList());
    EXPECT_EQ(Check(QStringLiteral("Mvoe 10")).errors,
              QStringList{QStringLiteral("Zeile 1, Spalte 1: Unbekannter Befehl »Mvoe« – meinten Sie »Move«?")});
}

// A hint quotes no more than a short example, however long the faulty line.
TEST(Hints, StayShortOnLongLines)
{
    const QString longLine = QStringLiteral("MoveTo 1, ") + QString(5000, u'2');
    const QStringList errors = Check(longLine).errors;
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front(), QStringLiteral("Zeile 1, Spalte 9: Unerwartetes Zeichen »,« – Werte nach einem Befehl trennt ein "
                                             "Leerzeichen."));
    QString values = QStringLiteral("Move");
    for (int i = 0; i < 10000; ++i)
        values += QStringLiteral(" 12345678901234567890123456789");
    const QStringList many = Check(values).errors;
    ASSERT_EQ(many.size(), 1);
    EXPECT_LT(many.front().size(), 400) << many.front().toStdString();
}

TEST(Warnings, NameWhatRunsButHardlyAsMeant)
{
    const struct {
        const char* source;
        std::vector<const char*> warnings;  // all of them, in line order
    } kCases[] = {
        // The last `ende` closed the procedure, so nothing runs.
        {"lerne koch n l\n  wenn n > 0\n    koch n-1 l/3\n  sonst\n    Move l\n  ende\nende\n",
         {"Zeile 1, Spalte 7: »koch« wird nie aufgerufen, und das Hauptprogramm ist leer: Das Programm tut nichts. Rufen Sie "
          "die Prozedur nach dem letzten »ende« auf, z. B. »koch« mit 2 Werten."}},
        {"  LERNE   stern\nende\n", {"Zeile 1, Spalte 11: »stern« wird nie aufgerufen, und das Hauptprogramm ist leer: Das "
                                    "Programm tut nichts. Rufen Sie die Prozedur nach dem letzten »ende« auf, z. B. »stern«."}},
        // Called from nowhere, or only from a procedure that is never called.
        {"lerne a\nende\nlerne b\nende\nlerne c\n  b\nende\na\n",
         {"Zeile 3, Spalte 7: »b« wird nie aufgerufen.", "Zeile 5, Spalte 7: »c« wird nie aufgerufen."}},
        // Called in an expression, or through another procedure: no warning.
        {"lerne f n\n  rückgabe n * 2\nende\nlerne g\n  Move f(3)\nende\ng\n", {}},
        // A negative constant count, also one the checker computes.
        {"wiederhole -3\n  Move 1\nende\n", {"Zeile 1, Spalte 12: »wiederhole« mit der Anzahl -3 wiederholt den Block kein Mal."}},
        {"wiederhole 2 - 4,5\nende\n", {"Zeile 1, Spalte 12: »wiederhole« mit der Anzahl -2,5 wiederholt den Block kein Mal."}},
        {"wiederhole 0\nende\nsetze n = -3\nwiederhole n\nende\n", {}},
        // A function's value dropped.
        {"lerne doppelt n\n  Move n\n  rückgabe n * 2\nende\ndoppelt 3\n",
         {"Zeile 5, Spalte 1: Der Wert von »doppelt« geht verloren: Die Prozedur liefert ihn mit »rückgabe«; als Befehl "
          "aufgerufen bleibt er ungenutzt, z. B. so nutzen: »setze x = doppelt(…)«."}},
        // Several, in line order.
        {"lerne f\n  rückgabe 1\nende\nlerne g\nende\nf\nwiederhole -1\nende\n",
         {"Zeile 4, Spalte 7: »g« wird nie aufgerufen.", "Zeile 6, Spalte 1: Der Wert von »f« geht verloren",
          "Zeile 7, Spalte 12: »wiederhole« mit der Anzahl -1"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        const CheckResult checked = Check(QString::fromUtf8(c.source));
        ASSERT_TRUE(checked.Ok()) << checked.errors.join(u'\n').toStdString();
        ASSERT_EQ(checked.warnings.size(), static_cast<qsizetype>(c.warnings.size())) << checked.warnings.join(u'\n').toStdString();
        for (std::size_t k = 0; k < c.warnings.size(); ++k)
            EXPECT_TRUE(checked.warnings[static_cast<qsizetype>(k)].startsWith(QString::fromUtf8(c.warnings[k])))
                << checked.warnings[static_cast<qsizetype>(k)].toStdString();
    }
}

// A program with warnings runs as it would without them.
TEST(Warnings, NeverKeepAProgramFromRunning)
{
    const QString source = QStringLiteral("lerne f n\n  Move n\n  rückgabe n\nende\nlerne nie\nende\nf 30\nwiederhole -2\n  Move 5\nende\n");
    const CheckResult checked = Check(source);
    ASSERT_TRUE(checked.Ok());
    ASSERT_EQ(checked.warnings.size(), 3);
    Board board;
    ASSERT_EQ(RunSource(source, board.t).status, Interpreter::Status::Finished);
    EXPECT_DOUBLE_EQ(std::hypot(board.t.GetX() - board.t.OriginX(), board.t.GetY() - board.t.OriginY()), 30);
}

// Which procedures the main program reaches is known only without errors (a faulty line that
// holds a call compiles none); the warnings of the lines that compiled stay.
TEST(Warnings, NoUnusedProcedureWhereLinesAreFaulty)
{
    const CheckResult checked = Check(QStringLiteral("lerne q n\n  Move n\nende\nq 1 2\nwiederhole -1\nende\n"));
    ASSERT_EQ(checked.errors.size(), 1);
    ASSERT_EQ(checked.warnings.size(), 1);
    EXPECT_TRUE(checked.warnings.front().startsWith(QStringLiteral("Zeile 5, Spalte 12: »wiederhole« mit der Anzahl -1")));
}

// The shipped examples teach by example: none of them has a warning.
TEST(Warnings, NoneInTheShippedExamples)
{
    const QDir folder(QStringLiteral(QUELMO_SOURCE_DIR "/examples/programme"));
    const QStringList files = folder.entryList({QStringLiteral("*.qprog")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const CheckResult checked = Check(QString::fromUtf8(file.readAll()));
        EXPECT_TRUE(checked.Ok());
        EXPECT_EQ(checked.warnings, QStringList());
    }
}

}  // namespace
