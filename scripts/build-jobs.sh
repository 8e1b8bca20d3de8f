# Sourced by the scripts that build: sets cores to the count of cores the build may use (nproc, which honours
# taskset and a container's CPU set) and build_jobs to the arguments of "cmake --build <dir> ..." that bound
# its parallel work: a job a core. Ninja also holds back new jobs while the load average is above its limit,
# so that several builds at once do not swamp the machine; but the load average is the whole machine's, so a
# build confined to some of its cores would be held back by work on cores it cannot use, down to one job at a
# time on a busy machine. Such a build is bounded by its cores alone; one that may use them all also by a
# load average of half as many again.
cores=$(nproc)
build_jobs=(--parallel "$cores")
if [ "$cores" -ge "$(nproc --all)" ]; then
    build_jobs+=(-- -l "$((cores + cores / 2))")
fi
