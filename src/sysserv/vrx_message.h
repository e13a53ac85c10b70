/* Numbered message codes, modifier texts, translators and reporting. */
#ifndef VRX_MESSAGE_H
#define VRX_MESSAGE_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * A message code is a 32-bit value: bits 0-10 the message number, bits 11-15 the
 * modifier slot (0 none, s = ring entry s - 1), bits 16-23 the facility.
 * Functions returning a status return VRX_SUCCESS or a message code.
 */
#define VRX_SUCCESS 1

#define VRX_FACILITY_ERRNO 0x6a0000
#define VRX_FACILITY_VRX 0x6b0000

#define VRX_MESSAGE_NUMBER_MASK 0x7ff
#define VRX_MESSAGE_SLOT_MASK 0xf800
#define VRX_MESSAGE_SLOT_SHIFT 11
#define VRX_MESSAGE_FACILITY_MASK 0xff0000

/* Conditions of the library itself (facility 0x6b). */
#define VRX_E_LOCKNUM 0x6B0001      /* lock number out of range, or a set without locks */
#define VRX_E_FLAGNUM 0x6B0002      /* flag number out of range */
#define VRX_E_SETEUID 0x6B0005      /* setting the effective user id failed */
#define VRX_E_SETEGID 0x6B000A      /* setting the effective group id failed */
#define VRX_E_ROOT 0x6B000B         /* switching to root failed */
#define VRX_E_NOUSER 0x6B000C       /* login user or "operator" unknown */
#define VRX_E_NOGROUP 0x6B000D      /* group "users" unknown */
#define VRX_E_SETNUM 0x6B0014       /* set number above 8 */
#define VRX_E_SEMGET 0x6B0015       /* creating or attaching a semaphore set failed */
#define VRX_E_SETMISMATCH 0x6B0016  /* set known with other counts or key */
#define VRX_E_NOSET 0x6B0017        /* set not created */
#define VRX_E_DEVNULL 0x6B0018      /* daemon could not reopen 0-2 on /dev/null */
#define VRX_E_FAIL 0x6B001F         /* general failure */
#define VRX_E_LOCKORDER 0x6B003C    /* lock taken out of ascending order */
#define VRX_E_NOKEYS 0x6B004A       /* ZEVA_KEYS not set */
#define VRX_E_FTOK 0x6B004C         /* ftok failed for a key path */
#define VRX_E_LOCKHELD 0x6B0055     /* lock already held by this process */
#define VRX_E_NOTHELD 0x6B005A      /* unlocking a lock not held */
#define VRX_E_SCHEDULE 0x6B005B     /* a timer schedule replaces a pending one */
#define VRX_E_SIGNAL 0x6B0069       /* a signal was caught */
#define VRX_E_WAITER 0x6B0070       /* another process already waits on the flag */

/* Minimum buffer size of message_to_text_r. */
#define VRX_MESSAGE_TEXT_SIZE 160

/* Argument word of a report: bits 0-15 the argument count, flags above. */
#define VRX_ARGWORD_COUNT_MASK 0xffff
#define VRX_ARGWORD_FATAL 0x40000 /* report of a fatal signal while the say flag is set */

typedef const char *(*vrx_message_translator)(int code);
typedef int (*vrx_report_hook)(int code, int argword, va_list *args);

int is_message_errno(int code, int errno_value);
int errno_to_message_va(int errno_value, unsigned short count, ...);
int errno_to_message(int errno_value);
int iMessageMod_va(int code, unsigned short count, ...);
int iMessageMod_vararg(int code, unsigned short count, va_list args);

int register_message_translator(int code, vrx_message_translator translator);
void erase_message_translators(void);
const char *strmessage(int code);

/*
 * Renders a code into buffer (size at least VRX_MESSAGE_TEXT_SIZE; smaller sizes
 * give NULL and leave the buffer alone). args may be NULL when count is 0.
 */
char *message_to_text_r(int code, char *buffer, int size, unsigned short count, va_list *args);
char *message_to_text(int code, unsigned short count, va_list *args);

int vrx_signal_va(int code, int argword, ...);
int vrx_signal(int code);

#ifdef __cplusplus
}
#endif

#endif
