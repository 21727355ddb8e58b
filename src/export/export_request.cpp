// Reading the export options of the command line.
#include "export/export_request.h"

#include "export/export_error.h"

namespace quarnel {

bool takeArgumentValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                       std::string& value) {
    const std::string& arg = args[i];
    // In the two-argument form, i is left on the value, so the caller's own step moves past both
    // arguments.
    if (arg == name) {
        if (i + 1 >= args.size()) throw ExportError("manca il valore di " + arg);
        value = args[++i];
        return true;
    }
    // The length test makes sure arg[name.size()] exists: "--format=" gives an empty value, and
    // "--formatx" does not match.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

bool takeExportOption(const std::vector<std::string>& args, std::size_t& i,
                      ExportRequest& request) {
    if (takeArgumentValue(args, i, "--format", request.format)) return true;
    if (takeArgumentValue(args, i, "--out", request.out)) return true;
    if (takeArgumentValue(args, i, "--options", request.options)) {
        // The flag separates an empty "--options=" from no --options argument at all.
        request.hasOptions = true;
        return true;
    }
    return false;
}

}  // namespace quarnel
