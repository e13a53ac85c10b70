/*
 * Builds and renders 32-bit message codes. A code carries a facility and a number, and may also
 * carry a slot in a 31-entry ring of modifier texts that iMessageMod_vararg fills. Rendering takes
 * the base text from the translator registered for the facility, or builds a fallback text using
 * known argument types. It then appends the modifier in angle brackets if that ring entry still
 * belongs to the code. vrx_signal_va sends the rendered text to the installed hook, or to standard
 * error. The ring, the translator list, the hook and the message_to_text buffer are static state
 * shared by all callers.
 */
#include "vrx_message.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vrx_internal.h"

/* With 31 entries, slot + 1 (1 to 31) fits in the five slot bits, and 0 is left to mean no
   modifier. */
#define MODIFIER_RING_SIZE 31
#define MODIFIER_TEXT_SIZE 240
#define MAX_REPORT_ARGUMENTS 4
/* Arguments stop at 158 characters, so the final "." still fits in 160 bytes. */
#define FALLBACK_ARGUMENTS_LIMIT (VRX_MESSAGE_TEXT_SIZE - 2) /* room for the final "." */

typedef struct {
    /* Holds the whole upper half of the code, and append_modifier compares it against code >> 16. */
    unsigned short facility; /* bits 16-31 of the code */
    unsigned short number;   /* bits 0-10 of the code */
    char text[MODIFIER_TEXT_SIZE];
} modifier_entry;

typedef struct {
    int facility;
    vrx_message_translator translator;
} translator_entry;

/* Argument conversions of the library's own reports: 'd' int, 's' string. */
typedef struct {
    int code;
    const char *kinds;
} argument_kinds_entry;

/* Entries are matched on the code without slot bits and on the argument count. VRX_E_SETNUM
   therefore gets "d" for one argument and "ds" for two. */
static const argument_kinds_entry own_argument_kinds[] = {
    {VRX_E_LOCKNUM, "d"},     {VRX_E_FLAGNUM, "d"},  {VRX_E_SETNUM, "d"},
    {VRX_E_SETNUM, "ds"},     {VRX_E_SEMGET, "s"},   {VRX_E_SETMISMATCH, "s"},
    {VRX_E_NOSET, "d"},       {VRX_E_LOCKORDER, "dd"}, {VRX_E_NOKEYS, "s"},
    {VRX_E_FTOK, "s"},        {VRX_E_LOCKHELD, "d"}, {VRX_E_NOTHELD, "d"},
    {VRX_E_SCHEDULE, "sd"},   {VRX_E_SIGNAL, "s"},   {VRX_E_WAITER, "d"},
};

static modifier_entry modifier_ring[MODIFIER_RING_SIZE];
/* The next ring slot to fill; the ring wraps around and overwrites its oldest entries. */
static int modifier_index = 0;

static translator_entry *translators = NULL;
static int translator_count = 0;

static vrx_report_hook report_hook = NULL;
static char text_buffer[VRX_MESSAGE_TEXT_SIZE];

static int facility_of(int code) { return code & VRX_MESSAGE_FACILITY_MASK; }
static int number_of(int code) { return code & VRX_MESSAGE_NUMBER_MASK; }
static int slot_of(int code) { return (code & VRX_MESSAGE_SLOT_MASK) >> VRX_MESSAGE_SLOT_SHIFT; }

/* Appends src to the string in dst, cut so that dst fits in size bytes. */
static void append_text(char *dst, size_t size, const char *src)
{
    /* Does nothing when dst already holds size - 1 characters. For example, size 10, dst "abcdef"
       and src "XYZW" leave room for 3 characters and give "abcdefXYZ". */
    size_t used = strlen(dst);
    if (used + 1 >= size)
        return;
    size_t room = size - 1 - used;
    size_t n = strlen(src);
    if (n > room)
        n = room;
    memcpy(dst + used, src, n);
    dst[used + n] = '\0';
}

int is_message_errno(int code, int errno_value)
{
    /* Slot bits are ignored, so a code carrying a modifier still matches. errno is masked to 11
       bits, the same way errno_to_message_va builds the code. */
    return facility_of(code) == VRX_FACILITY_ERRNO && number_of(code) == (errno_value & VRX_MESSAGE_NUMBER_MASK);
}

int errno_to_message_va(int errno_value, unsigned short count, ...)
{
    int code = (errno_value & VRX_MESSAGE_NUMBER_MASK) | VRX_FACILITY_ERRNO;
    if (count > MAX_REPORT_ARGUMENTS)
        count = MAX_REPORT_ARGUMENTS;
    /* With no arguments, no ring slot is used and the plain errno code comes back. */
    if (count == 0)
        return code;
    va_list args;
    va_start(args, count);
    code = iMessageMod_vararg(code, count, args);
    va_end(args);
    return code;
}

int errno_to_message(int errno_value)
{
    return errno_to_message_va(errno_value, 0);
}

int iMessageMod_va(int code, unsigned short count, ...)
{
    va_list args;
    va_start(args, count);
    code = iMessageMod_vararg(code, count, args);
    va_end(args);
    return code;
}

int iMessageMod_vararg(int code, unsigned short count, va_list args)
{
    /* Only whether count is zero matters here. The first variable argument is a printf format, and
       vsnprintf reads the rest according to it. */
    if (count == 0)
        return code;
    /* The slot is claimed even when the format is NULL, and then holds an empty text. */
    int slot = modifier_index;
    modifier_index = (slot + 1) % MODIFIER_RING_SIZE;

    modifier_entry *entry = &modifier_ring[slot];
    entry->facility = (unsigned short)((unsigned int)code >> 16);
    entry->number = (unsigned short)number_of(code);
    const char *format = va_arg(args, const char *);
    if (format)
        vsnprintf(entry->text, sizeof entry->text, format, args);
    else
        entry->text[0] = '\0';
    /* Any old slot bits are replaced. For example, ring slot 4 stores 5 << 11 (0x2800) in the
       code. */
    return (code & ~VRX_MESSAGE_SLOT_MASK) | ((slot + 1) << VRX_MESSAGE_SLOT_SHIFT);
}

static translator_entry *find_translator(int code)
{
    for (int i = 0; i < translator_count; ++i)
        if (translators[i].facility == facility_of(code))
            return &translators[i];
    return NULL;
}

int register_message_translator(int code, vrx_message_translator translator)
{
    /* Only one translator per facility is accepted; a second one gives -1. A failed realloc also
       gives -1 and keeps the old list. */
    if (find_translator(code))
        return -1;
    translator_entry *grown = realloc(translators, (translator_count + 1) * sizeof *grown);
    if (!grown)
        return -1;
    translators = grown;
    translators[translator_count].facility = facility_of(code);
    translators[translator_count].translator = translator;
    ++translator_count;
    return 0;
}

void erase_message_translators(void)
{
    free(translators);
    translators = NULL;
    translator_count = 0;
}

const char *strmessage(int code)
{
    translator_entry *entry = find_translator(code);
    /* NULL when the facility has no entry or its translator is NULL, which makes message_to_text_r
       use the fallback text. */
    return entry && entry->translator ? entry->translator(code) : NULL;
}

static const char *argument_kinds(int code, unsigned short count)
{
    int plain = code & ~VRX_MESSAGE_SLOT_MASK;
    for (size_t i = 0; i < sizeof own_argument_kinds / sizeof *own_argument_kinds; ++i)
        if (own_argument_kinds[i].code == plain && strlen(own_argument_kinds[i].kinds) == count)
            return own_argument_kinds[i].kinds;
    return NULL;
}

/*
 * Text of a code without translator. Arguments are printed with their known
 * conversions; arguments of unknown type are shown as "?" and not read.
 */
static void render_fallback(int code, char *out, unsigned short count, va_list *args)
{
    /* For example, code 0x6B0017 starts as "Signal string missing for message #23, Facility #107". */
    snprintf(out, VRX_MESSAGE_TEXT_SIZE - 1, "Signal string missing for message #%d, Facility #%d", number_of(code),
             facility_of(code) >> 16);
    /* Without a va_list no arguments are shown, whatever count says. */
    const char *kinds = args ? argument_kinds(code, count) : NULL;
    for (unsigned short i = 0; args && i < count; ++i) {
        char argument_text[VRX_MESSAGE_TEXT_SIZE];
        if (!kinds) {
            snprintf(argument_text, sizeof argument_text, ", ?");
        } else if (kinds[i] == 's') {
            const char *text = va_arg(*args, const char *);
            snprintf(argument_text, sizeof argument_text, ", %s", text ? text : "(null)");
        } else {
            snprintf(argument_text, sizeof argument_text, ", %d", va_arg(*args, int));
        }
        /* The size of 159 keeps the text at most 158 characters before the final ".". */
        append_text(out, FALLBACK_ARGUMENTS_LIMIT + 1, argument_text);
    }
    append_text(out, VRX_MESSAGE_TEXT_SIZE, ".");
}

static void append_modifier(int code, char *buffer, size_t size)
{
    int slot = slot_of(code);
    if (slot == 0)
        return;
    const modifier_entry *entry = &modifier_ring[slot - 1];
    /* If the entry has since been overwritten for a different code, "Text-Lost" is shown. If it
       was reused for the same code, the newer text is shown. */
    int current = entry->number == number_of(code) && entry->facility == ((unsigned int)code >> 16);
    append_text(buffer, size, " <");
    append_text(buffer, size, current ? entry->text : "Text-Lost");
    append_text(buffer, size, ">");
}

char *message_to_text_r(int code, char *buffer, int size, unsigned short count, va_list *args)
{
    if (!buffer || size < VRX_MESSAGE_TEXT_SIZE)
        return NULL;
    const char *text = strmessage(code);
    if (!text) {
        render_fallback(code, buffer, count, args);
    } else if (count != 0 && args) {
        /* The translator text serves as a format only when arguments are given. Otherwise it is
           copied literally, so a % in it is not interpreted. */
        vsnprintf(buffer, VRX_MESSAGE_TEXT_SIZE, text, *args);
    } else {
        buffer[0] = '\0';
        append_text(buffer, VRX_MESSAGE_TEXT_SIZE, text);
    }
    /* The modifier is limited by the caller's full size, so a buffer larger than 160 bytes keeps
       more of it. */
    append_modifier(code, buffer, (size_t)size);

    size_t length = strlen(buffer);
    /* A single trailing newline is dropped so that the caller's own line end is not doubled. */
    if (length > 2 && buffer[length - 1] == '\n')
        buffer[length - 1] = '\0';
    return buffer;
}

char *message_to_text(int code, unsigned short count, va_list *args)
{
    /* Returns the shared static buffer, which the next call overwrites. */
    return message_to_text_r(code, text_buffer, sizeof text_buffer, count, args);
}

void vrx_install_report_hook(vrx_report_hook hook)
{
    report_hook = hook;
}

int vrx_report_hook_installed(void)
{
    return report_hook != NULL;
}

int vrx_signal_va(int code, int argword, ...)
{
    va_list args;
    va_start(args, argword);
    int result;
    if (report_hook) {
        /* The hook receives the whole argword, flags included, and reads the arguments itself
           through the va_list pointer. */
        result = report_hook(code, argword, &args);
    } else {
        /* Without a hook, only the low 16 bits count as the number of arguments, capped at four. */
        unsigned short count = (unsigned short)(argword & VRX_ARGWORD_COUNT_MASK);
        if (count > MAX_REPORT_ARGUMENTS)
            count = MAX_REPORT_ARGUMENTS;
        result = fprintf(stderr, "%s\n", message_to_text(code, count, &args));
    }
    va_end(args);
    return result;
}

int vrx_signal(int code)
{
    /* Reports with no arguments, so any modifier stored in the code is still shown. */
    return vrx_signal_va(code, 0);
}
