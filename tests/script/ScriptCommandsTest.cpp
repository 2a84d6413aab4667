// The command table: every command is found by the word it is written with (also in decomposed
// form), and its row is the one for that command.
#include "ScriptCommands.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ScriptCommands, EveryCommandIsFoundByItsWord)
{
    ASSERT_EQ(ScriptCommands().size(), std::size_t(ScriptCommand::Zufallsstart) + 1);
    for (const CommandShape& shape : ScriptCommands()) {
        const QString word = CommandWord(shape.command);
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(&ShapeOf(shape.command), &shape);
        EXPECT_EQ(FindCommand(word), &shape);
        EXPECT_EQ(FindCommand(word.normalized(QString::NormalizationForm_D)), &shape);
        EXPECT_TRUE(QString::fromUtf16(shape.usage).startsWith(word));
        EXPECT_LE(shape.minArgs, shape.maxArgs);
        EXPECT_LE(shape.maxArgs, int(shape.arguments.size()));
    }
    EXPECT_EQ(CommandWord(ScriptCommand::Loeschen), u"Löschen"_s);
    for (const QString& word : {u"Loeschen"_s, u"move"_s, u"Move "_s, QString()})
        EXPECT_EQ(FindCommand(word), nullptr) << word.toStdString();
}

// A Feld line names its field as the window names the control; every text field has one name.
TEST(ScriptCommands, EveryTextFieldIsFoundByItsName)
{
    ASSERT_EQ(TextFields().size(), 13u);
    QStringList names;
    for (const ScriptControl field : TextFields()) {
        const QString name = FieldName(field);
        EXPECT_TRUE(name.startsWith(u"Edit"_s)) << name.toStdString();
        EXPECT_EQ(FindField(name), field) << name.toStdString();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names << name;
    }
    EXPECT_EQ(FieldName(ScriptControl::MoveButton), QString());
    EXPECT_EQ(FieldName(ScriptControl::BackgroundList), QString());
    for (const QString& name : {u"editmove"_s, u"EditMove "_s, u"Move"_s, QString()})
        EXPECT_EQ(FindField(name), std::nullopt) << name.toStdString();
}

}  // namespace
