// A quibrant-server of a test's own, for tests that change the server's configuration or stop it:
// the built server (build/release, made by scripts/web-test.sh) with a copy of the default configuration.
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");

/// `extra`: more command-line arguments (wider write limits for a test that seeds many rows).
export async function startServer(extra = []) {
    const work = mkdtempSync(join(tmpdir(), "quibrant-test-"));
    const config = join(work, "config");
    cpSync(join(ROOT, "server/config"), config, { recursive: true });
    const args = ["--host", "127.0.0.1", "--port", "0", "--root", join(ROOT, "build/web/dist"), "--config", config,
        "--data", join(work, "data"), ...extra];
    const child = spawn(join(ROOT, "build/release/server/quibrant-server"), args, { stdio: ["ignore", "pipe", "ignore"] });
    const url = await new Promise((resolveUrl, reject) => {
        let out = "";
        child.stdout.on("data", (d) => {
            out += d;
            const m = out.match(/serving .* at (http:\/\/\S+)/);
            if (m) resolveUrl(m[1].endsWith("/") ? m[1] : m[1] + "/");
        });
        child.on("exit", (code) => reject(new Error(`quibrant-server exited with ${code}`)));
    });
    const adConfig = join(config, "ad-config.json");
    return {
        url,
        /// Rewrites the served ad configuration's record (the server rereads a changed file).
        setAdRecord(changes) {
            const doc = JSON.parse(readFileSync(adConfig, "utf8"));
            for (const [k, v] of Object.entries(changes)) {
                if (v === undefined) delete doc.Data_AD[k];
                else doc.Data_AD[k] = v;
            }
            writeFileSync(adConfig, JSON.stringify(doc, null, 2));
        },
        async stop() {
            if (child.exitCode === null) {
                const gone = new Promise((r) => child.once("exit", r));
                child.kill();
                await gone;
            }
        },
        async dispose() {
            await this.stop();
            rmSync(work, { recursive: true, force: true });
        },
    };
}
