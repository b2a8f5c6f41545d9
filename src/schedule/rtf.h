#pragma once

#include <string>
#include <string_view>

namespace taskgrid::schedule {

// The plain text of an RTF document, as a task's Notes column shows it:
// UTF-8, "\par" and "\line" as LF, "\tab" as TAB, bullets and hyperlinks by
// their shown text, fonts, pictures, fields' instructions and the other
// destinations left out. CR LF and CR become LF and line feeds at the end are
// dropped. Any input gives some text, in time linear in its length: braces
// nest to any depth without recursion, and nothing after the brace that
// closes the document counts.
std::string rtfToText(std::string_view rtf);

} // namespace taskgrid::schedule
