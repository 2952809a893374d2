#pragma once

#include "command.h"
#include "platform/services.h"

// The commands of the command-line front, one descriptor each, defined beside the code that runs them.
// They print plain text (one value per line, or key<TAB>value lines) and return the exit code.
namespace kiv::app {

extern const Command kMarketsCommand;
extern const Command kCatalogueCommand;
extern const Command kOrderCommand;
extern const Command kOrdersCommand;
extern const Command kOrderStateCommand;
extern const Command kInvoiceCommand;
extern const Command kArchiveCommand;
extern const Command kRestoreCommand;
extern const Command kImportCommand;
extern const Command kBackupCommand;
extern const Command kExportCommand;
extern const Command kCallCommand;
extern const Command kAdminCommand;
extern const Command kGenerateCommand;
extern const Command kPageCommand;
extern const Command kServeCommand;
extern const Command kAspCommand;

// storevane order MARKET NAME --archived: the latest archived order of that name, in the order view's
// fields and lines, the card's last four digits only.
int printArchivedOrder(const QString& market, const QString& basket, const CliArguments& arguments,
                       platform::Services& services, CliIo& io);

} // namespace kiv::app
