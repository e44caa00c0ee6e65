# Helpers shared by the module's tests and tools/segment_golden.py.
