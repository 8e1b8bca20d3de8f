#pragma once

// The picture files the import benchmarks read, made once per run.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace ZavrekBench {

// A folder of the run, in /dev/shm where it exists so that the disk does not enter the figures; removed at
// the end of the run.
const std::string& benchFolder();

// The given number of 640 x 480 pictures, a third each of PNG, JPEG and TIFF, each a hard link of one
// source per format; empty when a source could not be written.
const std::vector<std::string>& pictureFiles(long count);

// The number of files of an import benchmark: ten for the smoke run, the argument for the figures.
long fileCount(const benchmark::State& state);

} // namespace ZavrekBench
