#pragma once

// Quarvel's texts are English in the source. The texts that count something ("1 byte",
// "2 bytes") take their English forms from a translation of their own, which every run of
// the program (the editor, the command line, the tests) installs first; a translation into
// the user's language, once there is one, is installed over it.
namespace Translations {

// Installs the English forms into the running application. Once is enough; later calls do
// nothing.
void install();

} // namespace Translations
