/*
 * Chooses where records live: an empty address means the licence file, and any other address means
 * the shared register it names.
 */
#include "database/RegisterAccess.h"

#include "database/SharedRegister.h"

namespace quilo {

std::unique_ptr<SharedRegister> openSharedRegister(const QString& address, const RegisterPrompts& prompts) {
    auto shared = std::make_unique<SharedRegister>(DatabaseAddress::read(address));
    // Each prompt is handed over only when it is set; an empty function is not passed on.
    if (prompts.password)
        shared->setPasswordPrompt(prompts.password);
    if (prompts.busy)
        shared->setBusyIndicator(prompts.busy);
    return shared;
}

std::unique_ptr<RecordStore> openRecordStore(const QString& address, const QString& licenceFile,
                                             const RegisterPrompts& prompts) {
    if (address.isEmpty())
        return std::make_unique<LicenceFileStore>(licenceFile);
    return openSharedRegister(address, prompts);
}

} // namespace quilo
