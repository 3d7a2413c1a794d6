// The responder's records when a handler starts afresh from inside the dialog
// it drives (responder().reset() in an onModal handler).
#include "tests/support/ScriptedResponder.h"

#include <QDialog>

#include <gtest/gtest.h>

using testsupport::responder;

namespace {

// What a handler does after its reset(): ends the dialog, or first drives a
// dialog of its own.
struct ResetCase
{
    const char *what;
    bool innerDialog;
    int outerResult;
};

} // namespace

TEST(ScriptedResponder, AHandlerThatResetsLeavesOnlyTheRecordsMadeAfterIt)
{
    const ResetCase cases[] = {
        {"reset, then accepted", false, QDialog::Accepted},
        {"reset, then rejected", false, QDialog::Rejected},
        {"reset, then a dialog of its own accepted, then rejected", true, QDialog::Rejected},
    };
    for (const ResetCase &c : cases) {
        responder().reset();
        QDialog outer;
        outer.setObjectName(QStringLiteral("outer"));
        int innerResult = -1;
        responder().onModal([&](QDialog *dialog) {
            responder().reset();
            if (c.innerDialog) {
                QDialog inner(dialog);
                inner.setObjectName(QStringLiteral("inner"));
                responder().onModal([](QDialog *d) { d->accept(); });
                innerResult = responder().modal(&inner);
            }
            dialog->done(c.outerResult);
        });
        EXPECT_EQ(responder().modal(&outer), c.outerResult) << c.what;
        if (c.innerDialog) {
            EXPECT_EQ(innerResult, QDialog::Accepted) << c.what;
            ASSERT_EQ(responder().modals().size(), 1) << c.what;
            EXPECT_EQ(responder().modals().front().objectName, QStringLiteral("inner")) << c.what;
            EXPECT_EQ(responder().modals().front().result, QDialog::Accepted)
                << c.what << ": the outer run must not write over the record made after the reset";
            EXPECT_TRUE(responder().modals().front().handled) << c.what;
        } else {
            EXPECT_TRUE(responder().modals().isEmpty()) << c.what;
        }
        EXPECT_TRUE(responder().scriptUsed()) << c.what;
    }
}
