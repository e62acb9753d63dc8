/*
 * A function-local static gives the single shared clipboard, built on first call.
 */
#include "AbStateClipboard.h"

AbStateClipboard& abStateClipboard()
{
    static AbStateClipboard clipboard;
    return clipboard;
}
