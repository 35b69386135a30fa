#include "gfx/jpeg_errors.h"

#include <jerror.h>

namespace {
[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<TJpegErrorManager*>(info->err);
    std::longjmp(errors->jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace output
    ++info->err->num_warnings;
    // A file that ends early, or whose coded data stops at a marker before
    // the picture is complete, would otherwise decode as a grey-filled
    // picture of whatever size its header claims.
    if (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER) OnJpegError(info);
}

void OnJpegOutput(j_common_ptr /*info*/) {}
}  // namespace

jpeg_error_mgr* InstallJpegErrorManager(TJpegErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = OnJpegError;
    errors.base.emit_message = OnJpegMessage;
    errors.base.output_message = OnJpegOutput;
    return &errors.base;
}
