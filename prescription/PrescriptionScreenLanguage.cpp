// PrescriptionScreen: the language chooser and the change of language. A
// new language is stored with the user's choices (every later start applies
// it unless the command line names one), applied to the translations at once,
// and the screen is then opened afresh by its key, so that every text is
// built again; the new screen enters as any entry does.

#include "prescription/PrescriptionScreen.h"

#include "prescription/LanguageChooser.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/ActionTuning.h"
#include "shell/I18n.h"
#include "shell/ScreenRegistry.h"

namespace tlw {

LanguageChooser* PrescriptionScreen::language_chooser() const { return m_language_chooser.get(); }

void PrescriptionScreen::_open_language_chooser()
{
    _close_language_chooser();
    const I18n* i18n = app()->service<I18n>();
    const std::string current = i18n ? i18n->locale() : std::string(I18n::DEFAULT_LOCALE);
    auto& chooser = add<LanguageChooser>(current, LANG_ENTRY);
    chooser.chosen.connect(lifetime(), [this](const std::string& code) { _apply_language(code); });
    m_language_chooser = chooser.weak_as<LanguageChooser>();
}

void PrescriptionScreen::_close_language_chooser()
{
    if (!m_language_chooser)
        return;
    m_language_chooser->close();
    m_language_chooser = {};
}

void PrescriptionScreen::_apply_language(const std::string& code)
{
    _close_language_chooser();
    App& tree = *app();
    I18n* i18n = tree.service<I18n>();
    const std::string current = i18n ? i18n->locale() : std::string(I18n::DEFAULT_LOCALE);
    if (I18n::map_lang(code) == current)
        return;
    if (ActionTuning* tuning = tree.service<ActionTuning>())
        tuning->set_lang(code);
    if (i18n)
        i18n->apply_lang(code);
    Log::info("[Prescription] language changed to %s", code.c_str());
    ScreenRegistry* screens = tree.service<ScreenRegistry>();
    if (!screens || !screens->open(KEY))
        Log::warn("[Prescription] cannot reopen %s; the new language shows on the next screen", KEY);
}

} // namespace tlw
