#include "platform/ScintillaDirect.h"

#include <Qsci/qsciscintillabase.h>

namespace morvane::platform {

namespace {

// Scintilla's own signature: sptr_t (intptr_t) and uptr_t (uintptr_t).
using DirectFunction = std::intptr_t (*)(void* editor, unsigned int message, std::uintptr_t w, std::intptr_t l);

} // namespace

std::intptr_t SendDirect(const QsciScintillaBase& editor, unsigned int message, std::uintptr_t w, std::intptr_t l)
{
    const auto function =
        reinterpret_cast<DirectFunction>(editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETDIRECTFUNCTION));
    void* const self = editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETDIRECTPOINTER);
    return function(self, message, w, l);
}

const char* RangePointer(const QsciScintillaBase& editor, std::size_t from, std::size_t length)
{
    return reinterpret_cast<const char*>(
        SendDirect(editor, QsciScintillaBase::SCI_GETRANGEPOINTER, from, static_cast<std::intptr_t>(length)));
}

} // namespace morvane::platform
