/*
 * Checks how message codes are built, rendered and reported. A code carries a facility, a message
 * number and, after a modifier call, a slot in a ring of modifier texts. Rendering uses the
 * translator registered for the facility, or a fallback naming number, facility and arguments, and
 * appends any modifier in angle brackets. Translators are process-wide, so the fixture clears them
 * around each test. Tests that report do so in a child whose standard streams are captured.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "SysservTestSupport.h"
#include "vrx_message.h"
#include "vrx_signal.h"

using namespace sysserv_test;

namespace {

// Start of every fallback rendering, used when no translator supplies text for the code.
const std::string kMissing = "Signal string missing for message #";

// Masks out the slot bits first, so a code that carries a modifier still matches its plain
// constant; a null return for any other code makes rendering fall back.
const char* ownTranslator(int code)
{
    switch (code & ~VRX_MESSAGE_SLOT_MASK) {
    case VRX_E_SETNUM:
        return "Set number %d above 8";
    case VRX_E_NOSET:
        return "Set not created, 100%d sure\n";
    default:
        return nullptr;
    }
}

const char* otherTranslator(int)
{
    return "other";
}

class MessageTest : public ::testing::Test {
protected:
    // Without erasing, registrations would carry over from an earlier test; establishing with no
    // hook sends reports to standard error.
    void SetUp() override
    {
        erase_message_translators();
        vrx_establish_opt(nullptr, "messagetest", 0);
    }
    void TearDown() override { erase_message_translators(); }
};

TEST_F(MessageTest, ErrnoCodesCarryTheErrnoFacility)
{
    EXPECT_EQ(errno_to_message(ENOENT), 0x6a0000 + ENOENT);
    struct Case {
        int code;
        int errnoValue;
        bool expected;
    } cases[] = {
        {errno_to_message(ENOENT), ENOENT, true},
        {errno_to_message(ENOENT), EINTR, false},
        {errno_to_message_va(EINTR, 1, "with modifier"), EINTR, true},
        {VRX_E_LOCKNUM, 1, false},
        {VRX_FACILITY_VRX | ENOENT, ENOENT, false},
    };
    // A match needs both the errno facility and the same errno value; the last case puts ENOENT's
    // number under the other facility and must not count.
    for (const auto& c : cases)
        EXPECT_EQ(is_message_errno(c.code, c.errnoValue) != 0, c.expected) << std::hex << c.code;
}

TEST_F(MessageTest, ModifierTakesTheNextSlotAndRendersAfterTheText)
{
    int probe = iMessageMod_va(VRX_E_LOCKNUM, 1, "probe");
    // Slots run from 1 to 31, and the next modifier takes the one after the probe's, wrapping; a
    // probe in slot 31 gives 31 % 31 + 1 = 1.
    int nextSlot = ((probe & VRX_MESSAGE_SLOT_MASK) >> VRX_MESSAGE_SLOT_SHIFT) % 31 + 1;
    int code = errno_to_message_va(EINTR, 2, "lock_sem(%d)", 0x10002);
    EXPECT_EQ(code, 0x6a0000 | EINTR | (nextSlot << VRX_MESSAGE_SLOT_SHIFT));
    EXPECT_STREQ(message_to_text(code, 0, nullptr),
                 (kMissing + "4, Facility #106. <lock_sem(65538)>").c_str());
}

TEST_F(MessageTest, RingOverwriteShowsTextLostOrTheNewerText)
{
    // Worked case: older takes slot s and sameKind s+1, and the 29 fillers complete the 31 slots,
    // so reusing wraps to s and reusingSameKind to s+1.
    int older = iMessageMod_va(VRX_E_LOCKNUM, 1, "first %s", "text");
    int sameKind = iMessageMod_va(VRX_E_FLAGNUM, 1, "kept");
    for (int i = 0; i < 29; ++i)
        iMessageMod_va(VRX_E_NOSET, 1, "filler %d", i);
    int reusing = iMessageMod_va(VRX_E_WAITER, 1, "newest");
    int reusingSameKind = iMessageMod_va(VRX_E_FLAGNUM, 1, "replaced");

    EXPECT_EQ(reusing & VRX_MESSAGE_SLOT_MASK, older & VRX_MESSAGE_SLOT_MASK);
    EXPECT_EQ(reusingSameKind & VRX_MESSAGE_SLOT_MASK, sameKind & VRX_MESSAGE_SLOT_MASK);
    // The slot now holds text for another code, so the older code's text counts as lost; a code
    // that matches, as sameKind does, shows whatever text was stored last.
    EXPECT_NE(render(older, 0).find(" <Text-Lost>"), std::string::npos);
    EXPECT_NE(render(reusing, 0).find(" <newest>"), std::string::npos);
    EXPECT_NE(render(sameKind, 0).find(" <replaced>"), std::string::npos);
}

TEST_F(MessageTest, ModifierReplacesAnEarlierSlot)
{
    int first = iMessageMod_va(VRX_E_LOCKNUM, 1, "a");
    // An already modified code gets its new text in a fresh slot while keeping the plain code.
    int second = iMessageMod_va(first, 1, "b");
    EXPECT_EQ(plainCode(second), VRX_E_LOCKNUM);
    EXPECT_NE(second & VRX_MESSAGE_SLOT_MASK, first & VRX_MESSAGE_SLOT_MASK);
    // With no arguments no slot is taken and the code comes back unchanged.
    EXPECT_EQ(iMessageMod_va(VRX_E_LOCKNUM, 0), VRX_E_LOCKNUM);
    EXPECT_EQ(errno_to_message_va(EIO, 0), errno_to_message(EIO));
}

TEST_F(MessageTest, FallbackShowsArgumentsWithTheirOwnConversions)
{
    struct Case {
        std::string rendered;
        std::string expected;
    } cases[] = {
        {render(VRX_E_SETNUM, 1, 65536), kMissing + "20, Facility #107, 65536."},
        {render(VRX_E_SETNUM, 2, 9, "sets"), kMissing + "20, Facility #107, 9, sets."},
        {render(VRX_E_NOKEYS, 1, "ZEVA_KEYS"), kMissing + "74, Facility #107, ZEVA_KEYS."},
        {render(VRX_E_SCHEDULE, 2, "SCHEDULE_EF", 3), kMissing + "91, Facility #107, SCHEDULE_EF, 3."},
        {render(VRX_E_LOCKORDER, 2, 0, 1), kMissing + "60, Facility #107, 0, 1."},
        // Arguments of unknown kind are not read.
        {render(0x120005, 2, "a", "b"), kMissing + "5, Facility #18, ?, ?."},
        {render(VRX_E_NOKEYS, 2, "x", "y"), kMissing + "74, Facility #107, ?, ?."},
        {render(VRX_E_SIGNAL, 0), kMissing + "105, Facility #107."},
    };
    // VRX_E_NOKEYS shows one string, but given two arguments it shows both as ?, so the kinds read
    // depend on the count as well as on the code.
    for (const auto& c : cases)
        EXPECT_EQ(c.rendered, c.expected);
}

TEST_F(MessageTest, TranslatorsOnePerFacility)
{
    // Lookup is by facility: the translator registered with VRX_E_LOCKNUM also serves
    // VRX_E_SETNUM, and a second registration for that facility returns -1.
    EXPECT_EQ(strmessage(VRX_E_SETNUM), nullptr);
    ASSERT_EQ(register_message_translator(VRX_E_LOCKNUM, ownTranslator), 0);
    EXPECT_EQ(register_message_translator(VRX_E_SETNUM, otherTranslator), -1);
    EXPECT_STREQ(strmessage(VRX_E_SETNUM), "Set number %d above 8");
    // The errno facility has its own entry, so this succeeds and also answers for ENOENT.
    EXPECT_EQ(register_message_translator(errno_to_message(EIO), otherTranslator), 0);
    EXPECT_STREQ(strmessage(errno_to_message(ENOENT)), "other");

    erase_message_translators();
    EXPECT_EQ(strmessage(VRX_E_SETNUM), nullptr);
    EXPECT_EQ(register_message_translator(VRX_E_SETNUM, otherTranslator), 0);
    EXPECT_STREQ(strmessage(VRX_E_SETNUM), "other");
}

TEST_F(MessageTest, TranslatedTextIsAFormatOnlyWithArguments)
{
    ASSERT_EQ(register_message_translator(VRX_E_SETNUM, ownTranslator), 0);
    // With arguments the translated text is used as a printf format; with none it is shown as
    // written.
    EXPECT_EQ(render(VRX_E_SETNUM, 1, 12), "Set number 12 above 8");
    EXPECT_EQ(render(VRX_E_SETNUM, 0), "Set number %d above 8");
    // Shown literally and without its trailing newline.
    EXPECT_EQ(render(VRX_E_NOSET, 0), "Set not created, 100%d sure");
    // A translator without text for a code gives the fallback.
    EXPECT_EQ(render(VRX_E_FTOK, 1, "/path"), kMissing + "76, Facility #107, /path.");
}

TEST_F(MessageTest, RenderingNeverWritesPastTheBuffer)
{
    std::string longText(300, 'm');
    int code = iMessageMod_va(VRX_E_NOSET, 1, "%s", longText.c_str());

    // One byte below VRX_MESSAGE_TEXT_SIZE is refused outright: null is returned and the buffer is
    // left untouched.
    char small[VRX_MESSAGE_TEXT_SIZE - 1];
    memset(small, 'z', sizeof small);
    EXPECT_EQ(message_to_text_r(code, small, sizeof small, 0, nullptr), nullptr);
    EXPECT_EQ(small[0], 'z');

    // Each size gets 16 extra guard bytes of 'z' that must survive, and the text must end within
    // the size given.
    for (int size : {VRX_MESSAGE_TEXT_SIZE, 200, 400}) {
        std::vector<char> buffer(static_cast<size_t>(size) + 16, 'z');
        ASSERT_EQ(message_to_text_r(code, buffer.data(), size, 0, nullptr), buffer.data());
        size_t length = strlen(buffer.data());
        EXPECT_LE(length, static_cast<size_t>(size - 1));
        for (size_t i = static_cast<size_t>(size); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 'z') << "written past " << size;
        std::string text(buffer.data());
        // Here the whole stored modifier fits, so its tail is 2 + 239 + 1 = 242 characters.
        if (size == 400) {
            // The ring keeps 239 characters of a modifier.
            EXPECT_EQ(text.substr(text.size() - 242), " <" + std::string(239, 'm') + ">");
        }
    }
}

TEST_F(MessageTest, ReportsGoToStandardErrorWithoutHook)
{
    ChildResult child = runInChild([] {
        printf("%d", vrx_signal_va(VRX_E_SETNUM, 1, 65536));
        vrx_signal(errno_to_message_va(ENOENT, 1, "open(x)"));
        return 0;
    });
    ASSERT_EQ(child.exitCode, 0);
    std::string first = kMissing + "20, Facility #107, 65536.\n";
    EXPECT_EQ(child.err, first + kMissing + std::to_string(ENOENT) + ", Facility #106. <open(x)>\n");
    // The value returned by vrx_signal_va equals the length of the first line, newline included.
    EXPECT_EQ(child.out, std::to_string(first.size()));
}

TEST_F(MessageTest, HookReceivesReportsInsteadOfStandardError)
{
    ChildResult child = runInChild([] {
        vrx_establish_opt(recordReport, "hooked", 0);
        int result = vrx_signal_va(VRX_E_FTOK, 1, "/keys/name");
        const Report& report = reports().at(0);
        printf("%d %x %d %s", result, report.code, report.argword, report.text.c_str());
        return 0;
    });
    EXPECT_EQ(child.err, "");
    // 6b004c is VRX_E_FTOK with no slot bits: 0x4c is 76 and 0x6b is 107, as in the text.
    EXPECT_EQ(child.out, "7 6b004c 1 " + kMissing + "76, Facility #107, /keys/name.");
}

}  // namespace
