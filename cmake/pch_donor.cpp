// The one source file of the targets that compile the precompiled headers
// (cmake/SpPrecompiledHeaders.cmake); one of them is a program.
int main()
{
    return 0;
}
