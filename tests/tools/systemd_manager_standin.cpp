// Stands in for the systemd user manager on a private session bus, for the tests: owns the
// name org.freedesktop.systemd1 and answers the Manager's Environment property with the
// assignments given on the command line.
//   morla_systemd_standin ADDRESS [--hang] [NAME=value...]
// Prints "ready" once it owns the name. With --hang it never answers.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::vector<std::string> g_environment;

int GetEnvironment(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                   sd_bus_error*)
{
    int r = sd_bus_message_open_container(reply, SD_BUS_TYPE_ARRAY, "s");
    for (const std::string& assignment : g_environment) {
        if (r >= 0)
            r = sd_bus_message_append_basic(reply, SD_BUS_TYPE_STRING, assignment.c_str());
    }
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

const sd_bus_vtable kManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Environment", "as", GetEnvironment, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ADDRESS [--hang] [NAME=value...]\n", argv[0]);
        return 2;
    }
    bool hang = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hang") == 0)
            hang = true;
        else
            g_environment.emplace_back(argv[i]);
    }
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, argv[1]) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
        std::fprintf(stderr, "cannot connect to %s\n", argv[1]);
        return 1;
    }
    if (sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/systemd1",
                                 "org.freedesktop.systemd1.Manager", kManager, nullptr) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.systemd1", 0) < 0) {
        std::fprintf(stderr, "cannot own org.freedesktop.systemd1\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (hang) {
        for (;;)
            pause();
    }
    for (;;) {
        const int r = sd_bus_process(bus, nullptr);
        if (r < 0)
            return 0; // the bus went away: the test is over
        if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            return 0;
    }
}
