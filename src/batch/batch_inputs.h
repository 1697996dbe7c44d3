// The planner of a batch of input files: which inputs, in which order, under which names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_plan.h"

namespace tavro::batch {

/// The extension of the input data files a folder is searched for.
inline constexpr const char* kInputExtension = ".inp";

/// Plans a run of every input: a file as it stands, a folder for the "*.inp" files it holds
/// (not those of its subfolders), sorted by name. Each run is named after its input's stem and
/// writes to `dir`/STEM. Returns an empty text, or why the batch cannot be planned: an input
/// that does not exist, a folder without inputs, two inputs with one stem, a stem that names a
/// file of the batch itself.
std::string planInputs(const std::vector<std::string>& inputs, const std::filesystem::path& dir,
                       BatchPlan& plan);

/// Whether `name` may name a run's folder in a batch folder: not empty, not "." or "..", and
/// not one of the batch's own files.
bool usableRunName(const std::string& name);

}  // namespace tavro::batch
