// Shared helpers of the program suite: a bare board, checking and running a source, and the
// procedures of a shipped example program.
#pragma once

#include "Interpreter.h"
#include "Program.h"
#include "ProgramFigures.h"
#include "ProgramVerifier.h"
#include "UCTurtleK.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

struct Board {
    Canvas canvas{801, 701};
    TTurtle t{canvas};
};

// A host that asks for a stop at its `stopAtPoll`-th poll (0: never) and counts its polls.
class StopHost : public TurtleHost {
public:
    explicit StopHost(int stopAtPoll = 0) : stopAtPoll_(stopAtPoll) {}
    void Poll(bool) override
    {
        if (++polls == stopAtPoll_)
            RequestStop();
    }
    int polls = 0;

private:
    int stopAtPoll_;
};

struct Ran {
    Interpreter::Status status;
    QString error;
};

// Checks and runs a source that must pass the check.
inline Ran RunSource(const QString& source, TTurtle& t)
{
    const CheckResult checked = CheckProgram(source, &BuiltInFigures());
    EXPECT_TRUE(checked.Ok()) << checked.errors.join(u'\n').toStdString();
    if (!checked.Ok())
        return {Interpreter::Status::Failed, checked.errors.join(u'\n')};
    EXPECT_EQ(VerifyProgram(checked.program, static_cast<int>(BuiltInFigures().Names().size())), QString());
    Interpreter run(checked.program, t, &BuiltInFigures());
    const Interpreter::Status status = run.Run();
    return {status, run.Error()};
}

// The procedures of examples/programme/NAME: the file up to its last `ende` at the start of a
// line (what follows is the example's own main program).
inline QString ProceduresOf(const QString& name)
{
    QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/programme/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype end = text.lastIndexOf(QStringLiteral("\nende"));
    EXPECT_GE(end, 0) << name.toStdString();
    return text.left(end + 5) + u'\n';
}
