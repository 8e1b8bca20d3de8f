// A library that a plug-in folder may hold by mistake: it exports something, but no define_package.
extern "C" __attribute__((visibility("default"))) int plugin_version()
{
    return 1;
}
